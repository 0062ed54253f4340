#include "cli/ProductionBoard.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "chip/ChipCommands.h"
#include "cli/ChipJobs.h"
#include "cli/Console.h"
#include "cli/SetUp.h"
#include "platform/SelfStop.h"
#include "platform/StopSignals.h"
#include "port/PortProbe.h"
#include "words/ChipWords.h"
#include "words/FailureWords.h"
#include "words/PortWords.h"

namespace zandor::cli {

namespace {

// The command a production chip's verdict names (words/ChipFailureWords.cpp
// words production's verdicts its own way).
constexpr const char* kProductionCommand = "production";

// The board's side of a chip command: progress for the lines the run
// draws, the differing bytes counted, the stop signal taken at every stop
// point, and the test stops.
class ProductionView : public CommandUi {
public:
    ProductionView(BoardProgress& p, const TestStop& stop, uint32_t chip, bool stopOnMismatch)
        : p_(p), stop_(stop), chip_(chip), stopOnMismatch_(stopOnMismatch)
    {
    }
    void stageBegins(Stage stage) override
    {
        p_.done = 0;
        p_.total = 0;
        p_.stage = static_cast<int>(stage);
        stop_.at(chip_, StageName(stage));
        firstRecord_ = stage == Stage::Write;
    }
    void progress(Stage, uint32_t done, uint32_t total) override
    {
        p_.total = total;
        p_.done = done;
        if (firstRecord_ && done > 0) {
            firstRecord_ = false;
            stop_.at(chip_, "mid-write");
        }
    }
    bool mismatch(uint16_t, uint8_t, uint8_t) override { return !stopOnMismatch_; }
    bool stopRequested() override { return StopSignal() != 0; }

private:
    BoardProgress& p_;
    const TestStop& stop_;
    uint32_t chip_;
    bool stopOnMismatch_;
    bool firstRecord_ = false;
};

} // namespace

void TestStop::at(uint32_t chipNumber, const char* here) const
{
    if (chip != 0 && chipNumber == chip && point == here)
        StopHereForTest();
}

TestStop TestStopFromEnvironment()
{
    TestStop stop;
    const char* text = std::getenv("ZANDOR_TEST_STOP_AT");
    if (!text)
        return stop;
    const std::string s = text;
    const size_t colon = s.find(':');
    if (colon == std::string::npos)
        return stop;
    stop.chip = static_cast<uint32_t>(std::strtoul(s.substr(0, colon).c_str(), nullptr, 10));
    stop.point = s.substr(colon + 1);
    return stop;
}

std::optional<Failure> ProductionBoard::open(const std::string& portArg, double mhz, const TimingProfile& profile,
                                             TraceSink* trace, bool exact)
{
    // The board's own failure as the cause of the production run's refusal.
    const auto refused = [this](FailureKind kind, Failure cause) {
        Failure f;
        f.kind = kind;
        f.port = spec_;
        f.cause = std::make_shared<const Failure>(std::move(cause));
        return f;
    };
    port_ = OpenPortSpec(portArg, "", false);
    if (port_.failure) {
        port_.failure->port = spec_;
        return refused(FailureKind::ProductionBoardUnusable, *port_.failure);
    }
    if (port_.simulated && port_.fellBackFrom) {
        Failure noBoard = NoRealBoard(*port_.fellBackFrom);
        noBoard.port = spec_;   // one board of the run's, named
        return refused(FailureKind::ProductionBoardUnusable, std::move(noBoard));
    }
    ChipStation& station = station_.emplace(*port_.io, trace, profile);
    StartUp(station, mhz, false);
    station.setSkipErasedBytes(!exact);
    // Every chip is verified and its signature read: the board must read
    // back what the chip drives, and something must answer at its address.
    if (std::optional<Failure> nothing = NothingAnswersRefusal(spec_, *port_.io))
        return refused(FailureKind::ProductionBoardUnusable, std::move(*nothing));
    if (UntrustedReadBack(station))
        return refused(FailureKind::ProductionBoardReadsNotBack, PartlyReadsBack());
    if (std::optional<Failure> noReadBack = ReadBackFailure(station))
        return refused(FailureKind::ProductionBoardReadsNotBack, std::move(*noReadBack));
    return std::nullopt;
}

ChipOutcome ProductionBoard::runChip(const ChipJob& job, const TestStop& stop)
{
    ChipStation& s = *station_;
    const DevicePart& part = *job.part;
    const auto start = std::chrono::steady_clock::now();
    ChipOutcome out;
    s.state.disturbedPulses = 0;
    s.state.pulseRetries = 0;
    ProductionView view(progress_, stop, job.number, job.stopOnMismatch);
    try {
        // The strict signature check: only the -p type goes on; no chip or
        // another type fails this chip with nothing erased or written.
        const IdOutcome id = ReadIdentity(s, part, view);
        out.signature = id.bytes;
        if (std::optional<Failure> f = IdFailure(id, part)) {
            const bool allFF =
                std::all_of(out.signature.begin(), out.signature.end(), [](uint8_t b) { return b == 0xFF; });
            out.result = allFF ? "no chip" : id.named ? "wrong chip" : "unknown chip";
            f->command = kProductionCommand;
            out.failures.push_back(std::move(*f));
        } else {
            const CwvOutcome o = s.clearWriteVerify(part, job.image, view);
            if (!o.verified) {
                out.result = "not verified";
                Failure f = ReadBackFailure(s).value_or(Failure{.kind = FailureKind::ReadBackSwitchedOff});
                f.command = kProductionCommand;
                out.failures.push_back(std::move(f));
            } else if (std::optional<Failure> f = VerifyFailure(o.verify, kProductionCommand)) {
                out.result = "differences";
                out.address = f->address ? std::optional<uint16_t>(static_cast<uint16_t>(*f->address)) : std::nullopt;
                out.failures.push_back(std::move(*f));
            } else if (job.lock) {
                s.lock(part, job.lockBits[0], job.lockBits[1], job.lockBits[2], view);
                out.passed = true;
                out.result = "verified and locked";
            } else {
                out.passed = true;
                out.result = "verified";
            }
        }
        if (!out.failures.empty())
            out.why = FailureText(out.failures.front(), FaultReader::Cli);
    } catch (const ChipFault& fault) {
        out.failures.push_back(fault.failure());
        out.why = FaultText(fault, FaultReader::Cli);
        switch (fault.kind) {
        case FailureKind::ChipStopped:
            out.result = "stopped";
            out.stopped = true;
            break;
        case FailureKind::ChipPortFailed:
            out.result = "port failed";
            out.boardLost = true;
            break;
        case FailureKind::PulseOverran:
            out.result = "pulse overran";
            out.address = fault.address;
            break;
        default: break;   // a ChipFault holds one of the three kinds above
        }
    } catch (const FailureError& e) {
        out.result = "error";
        out.failures.push_back(e.failure);
        out.why = FailureText(e.failure, FaultReader::Cli);
        out.boardLost = true;
    } catch (const std::exception& e) {
        out.result = "error";
        out.failures.push_back(Failure{.kind = FailureKind::Internal, .detail = e.what()});
        out.why = e.what();
        out.boardLost = true;
    }
    // The board's records (trace, simulated log) are written out here,
    // between chips, where nothing is timed.
    s.port.atStopPoint();
    if (std::vector<Failure> records = s.port.takeRecordFailures(); !records.empty()) {
        out.passed = false;
        out.result = "record failed";
        out.why = FailuresText(records, FaultReader::Cli);
        out.failures = std::move(records);
        out.boardLost = true;
    }
    out.retries = s.state.pulseRetries;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    progress_.stage = -1;
    return out;
}

std::optional<Failure> ProductionBoard::nextChip()
{
    return port_.io->nextChip();
}

std::vector<Failure> ProductionBoard::close()
{
    if (!port_.io)
        return {};
    std::vector<Failure> failures;
    if (station_) {
        station_->port.atStopPoint();
        failures = station_->port.takeRecordFailures();
    }
    for (Failure& f : port_.io->finish())
        failures.push_back(std::move(f));
    return failures;
}

} // namespace zandor::cli
