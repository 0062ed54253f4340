#include "chip/ChipStation.h"

#include <type_traits>

#include "chip/ChipErase.h"
#include "chip/ChipProgram.h"
#include "chip/ChipRead.h"
#include "chip/ChipSignature.h"
#include "chip/ChipVerify.h"
#include "platform/Realtime.h"

namespace zandor {

ProbeDecision ChipStation::startUp(double mhz, bool readingSwitchedOff)
{
    state = ChipState{};
    state.BidiMode = 1;
    mhz_ = mhz;
    timing.DelayCounter = 0;
    timing.setFromMhz(mhz, profile_.unit);
    probe_ = DecideProbe(ProbePort(port), readingSwitchedOff);
    port.atStopPoint();
    state.BidiMode = probe_.bidiMode();
    return probe_;
}

ChipStation::RealtimeHold::RealtimeHold(ChipStation& station)
    : station_(station), section_(station.held_ == nullptr && station.port.waitsForReal())
{
    if (station_.held_ == nullptr)
        station_.held_ = &section_;
}

ChipStation::RealtimeHold::~RealtimeHold()
{
    if (station_.held_ == &section_)
        station_.held_ = nullptr;
}

// A command's stretch of real-time scheduling, on ports where the program
// really waits (or the hold's, while one lives). When it ends (the closing
// sequence has run, on every way out) the trace and the board's records
// are written out.
class ChipStation::Run {
public:
    explicit Run(ChipStation& s) : port_(s.port), section_(s.held_ == nullptr && s.port.waitsForReal())
    {
        const RealtimeSection& stretch = s.held_ ? *s.held_ : section_;
        if (stretch.wanted() && !stretch.granted() && s.realtimeNote_.empty())
            s.realtimeNote_ = RealtimeAdvice();
    }
    ~Run() { port_.atStopPoint(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

private:
    Port& port_;
    RealtimeSection section_;
};

// One stage of a command: stageBegins, the work under real-time scheduling,
// then (the closing sequence has run) stageEnds, VerifyFailed cleared, and
// stageClosed. A fault leaves with the stage
// and what the chip holds; a port that failed after the last stop point is
// one too. `work` is called with the stage's context and `args`; one that
// returns nothing has completed when it returns.
template <class Work, class... Args>
StageEnd ChipStation::runStage(Stage stage, CommandUi& ui, Work work, Args&&... args)
{
    ui.stageBegins(stage);
    StageEnd end;
    try {
        // A stage without stop points takes a stop request before it begins.
        if (!Walks(stage) && ui.stopRequested())
            throw ChipFault(FailureKind::ChipStopped);
        ChipContext ctx = context();
        Run run(*this);
        if constexpr (std::is_void_v<std::invoke_result_t<Work, ChipContext&, Args...>>) {
            work(ctx, std::forward<Args>(args)...);
            end = StageEnd{true};
        } else {
            end = work(ctx, std::forward<Args>(args)...);
        }
        if (std::optional<Failure> failure = port.failure())
            throw ChipFault::PortFailure(std::move(*failure));
    } catch (ChipFault& fault) {
        closeStage(stage, ui, StageEnd{});
        fault.stage = stage;
        fault.holding = holding_;
        throw;
    } catch (...) {
        closeStage(stage, ui, StageEnd{});
        throw;
    }
    closeStage(stage, ui, end);
    return end;
}

void ChipStation::closeStage(Stage stage, CommandUi& ui, const StageEnd& end)
{
    ui.stageEnds(stage, end);
    state.VerifyFailed = 0;
    ui.stageClosed(stage, end.completed);
}

void ChipStation::erase(const DevicePart& part, CommandUi& ui)
{
    holding_.eraseBegun = true;
    runStage(Stage::Erase, ui, EraseChip, part);
    holding_.erased = true;
}

void ChipStation::write(const DevicePart& part, const ByteSegments& image, CommandUi& ui)
{
    holding_.writeBegun = true;
    holding_.writeDone = false;
    holding_.bytesDone = 0;
    holding_.lastAddress.reset();
    runStage(Stage::Write, ui, ProgramPlan, part, image, ui);
    holding_.writeDone = true;
}

namespace {

// The front-end's view of a verification, with each differing byte it is
// told of kept for the outcome.
class DifferenceRecorder : public CommandUi {
public:
    explicit DifferenceRecorder(CommandUi& ui) : ui_(ui) {}
    void progress(Stage stage, uint32_t done, uint32_t total) override { ui_.progress(stage, done, total); }
    bool mismatch(uint16_t address, uint8_t chipByte, uint8_t fileByte) override
    {
        found.push_back({address, chipByte, fileByte});
        return ui_.mismatch(address, chipByte, fileByte);
    }
    bool stopRequested() override { return ui_.stopRequested(); }
    std::vector<ByteDifference> found;

private:
    CommandUi& ui_;
};

} // namespace

VerifyOutcome ChipStation::verify(const DevicePart& part, const ByteSegments& image, CommandUi& ui)
{
    DifferenceRecorder recorder(ui);
    const StageEnd end = runStage(Stage::Verify, ui, [&](ChipContext& ctx) {
        const int64_t left = VerifyPlan(ctx, part, image, recorder);
        return StageEnd{true, state.VerifyFailed != 0, left == 0};
    });
    return VerifyOutcome{end.differs, end.reachedEnd, ByAddress(std::move(recorder.found))};
}

void ChipStation::read(const DevicePart& part, ByteMap& out, CommandUi& ui)
{
    runStage(Stage::Read, ui, ReadChip, part, out, ui);
}

LockBits ChipStation::lock(const DevicePart& part, bool bit1, bool bit2, bool bit3, CommandUi& ui)
{
    LockBits sent;
    runStage(Stage::Lock, ui, [&](ChipContext& ctx) {
        sent = LockChip(ctx, part, bit1, bit2, bit3);
    });
    return sent;
}

std::vector<uint8_t> ChipStation::readSignature(const DevicePart& part, CommandUi& ui)
{
    std::vector<uint8_t> signature;
    runStage(Stage::Signature, ui, [&](ChipContext& ctx) {
        signature = ReadSignature(ctx, part);
    });
    return signature;
}

CwvOutcome ChipStation::clearWriteVerify(const DevicePart& part, const ByteSegments& image, CommandUi& ui)
{
    // CwvRunning tells the front-end that the single commands' closing
    // messages give way to the run's own; it is 0 again on every way out.
    struct Running {
        ChipState& st;
        explicit Running(ChipState& s) : st(s) { st.CwvRunning = 1; }
        ~Running() { st.CwvRunning = 0; }
    } running(state);
    CwvOutcome outcome;
    erase(part, ui);
    write(part, image, ui);
    if (state.BidiMode == 1) {
        outcome.verified = true;
        outcome.verify = verify(part, image, ui);
    }
    return outcome;
}

} // namespace zandor
