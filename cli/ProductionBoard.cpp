#include "cli/ProductionBoard.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "cli/ChipJobs.h"
#include "cli/Console.h"
#include "cli/SetUp.h"
#include "platform/SelfStop.h"
#include "platform/StopSignals.h"
#include "words/ChipWords.h"
#include "words/FailureWords.h"
#include "words/PortWords.h"

namespace zandor::cli {

namespace {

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
    bool mismatch(uint16_t address, uint8_t, uint8_t) override
    {
        ++differing;
        first = std::min(first.value_or(address), address);
        return !stopOnMismatch_;
    }
    bool stopRequested() override { return StopSignal() != 0; }

    size_t differing = 0;
    std::optional<uint16_t> first;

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

std::string ProductionBoard::open(const std::string& portArg, double mhz, const TimingProfile& profile,
                                  TraceSink* trace, bool exact)
{
    const std::string named = "--port " + spec_;
    port_ = OpenPortSpec(portArg, "", false);
    if (port_.failure) {
        port_.failure->port = spec_;
        return FailureText(*port_.failure, FaultReader::Cli);
    }
    if (port_.simulated && port_.fellBackFrom) {
        Failure noBoard = NoRealBoard(*port_.fellBackFrom);
        noBoard.port = spec_;   // one board of the run's, named
        return FailureText(noBoard, FaultReader::Cli);
    }
    ChipStation& station = station_.emplace(*port_.io, trace, profile);
    StartUp(station, mhz, false);
    station.setSkipErasedBytes(!exact);
    // Every chip is verified and its signature read: the board must read
    // back what the chip drives, and something must answer at its address.
    if (const std::optional<Failure> nothing = NothingAnswersRefusal(spec_, *port_.io))
        return FailureText(*nothing, FaultReader::Cli);
    if (station.probe().pullupWarning)
        return named + ": " + kPartlyReadBack + "; production verifies every chip";
    if (const std::string refusal = ReadBackRefusal(station); !refusal.empty())
        return named + ": " + refusal + "; production verifies every chip";
    return "";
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
        out.signature = s.readSignature(part, view);
        const SignatureMatch match = IdentifySignature(out.signature);
        const std::string bytes = SignatureText(out.signature);
        if (match.part != &part) {
            const bool allFF =
                std::all_of(out.signature.begin(), out.signature.end(), [](uint8_t b) { return b == 0xFF; });
            out.result = allFF ? "no chip" : match.part ? "wrong chip" : "unknown chip";
            if (allFF)
                out.why = "no chip answers (the signature reads " + bytes + ")";
            else if (match.part)
                out.why = "the signature " + bytes + " names " + match.text + ", not " + std::string(part.name);
            else
                out.why = "the signature " + bytes + " names none of the five types";
            out.why += "; nothing was erased or written";
        } else {
            const CwvOutcome o = s.clearWriteVerify(part, job.image, view);
            if (!o.verified) {
                out.result = "not verified";
                out.why = "the chip was written but not read back";
            } else if (o.verify.differs) {
                out.result = "differences";
                out.address = view.first;
                out.why = (view.differing ? Plural(view.differing, "byte differs", "bytes differ")
                                          : std::string("the chip differs from the image")) +
                          (view.first ? ", first at " + Hex(*view.first, 4) : std::string());
            } else if (job.lock) {
                s.lock(part, job.lockBits[0], job.lockBits[1], job.lockBits[2], view);
                out.passed = true;
                out.result = "verified and locked";
            } else {
                out.passed = true;
                out.result = "verified";
            }
        }
    } catch (const ChipFault& fault) {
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
        out.why = FailureText(e.failure, FaultReader::Cli);
        out.boardLost = true;
    } catch (const std::exception& e) {
        out.result = "error";
        out.why = e.what();
        out.boardLost = true;
    }
    // The board's records (trace, simulated log) are written out here,
    // between chips, where nothing is timed.
    s.port.atStopPoint();
    if (const std::string failures = FailuresText(s.port.takeRecordFailures(), FaultReader::Cli); !failures.empty()) {
        out.passed = false;
        out.result = "record failed";
        out.why = failures;
        out.boardLost = true;
    }
    out.retries = s.state.pulseRetries;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    progress_.stage = -1;
    return out;
}

std::string ProductionBoard::nextChip()
{
    const std::optional<Failure> failure = port_.io->nextChip();
    return failure ? FailureText(*failure, FaultReader::Cli) : "";
}

std::string ProductionBoard::close()
{
    if (!port_.io)
        return "";
    std::string failures;
    if (station_) {
        station_->port.atStopPoint();
        failures = FailuresText(station_->port.takeRecordFailures(), FaultReader::Cli);
    }
    if (const std::string problem = FailuresText(port_.io->finish(), FaultReader::Cli); !problem.empty())
        failures += (failures.empty() ? "" : "\n") + problem;
    return failures;
}

} // namespace zandor::cli
