#include "chip/ChipSession.h"

#include "chip/ChipErase.h"
#include "chip/ChipProgram.h"
#include "chip/ChipRead.h"
#include "chip/ChipSignature.h"
#include "chip/ChipVerify.h"

namespace zandor {

ProbeDecision ChipSession::startUp(double mhz, bool readingSwitchedOff)
{
    state_ = ChipState{};
    state_.BidiMode = 1;
    port_.timing().DelayCounter = 0;
    port_.timing().setFromMhz(mhz, profile_.unit);
    const ProbeDecision d = DecideProbe(ProbePort(port_), readingSwitchedOff);
    port_.atStopPoint();
    state_.BidiMode = d.bidiMode();
    return d;
}

// A command's stretch of real-time scheduling, on ports where the program
// really waits. When it ends (the closing sequence has run, on every way
// out) the trace and the board's records are written out.
class RealtimeRun {
public:
    explicit RealtimeRun(ChipSession& s) : port_(s.port_), section_(s.port_.waitsForReal())
    {
        if (section_.wanted() && !section_.granted() && s.realtimeNote_.empty())
            s.realtimeNote_ = RealtimeAdvice();
    }
    ~RealtimeRun() { port_.atStopPoint(); }
    RealtimeRun(const RealtimeRun&) = delete;
    RealtimeRun& operator=(const RealtimeRun&) = delete;

private:
    Port& port_;
    RealtimeSection section_;
};

void ChipSession::clearCounter()
{
    state_.CounterLow = 0;
    state_.CounterHigh = 0;
}

void ChipSession::erase(const DevicePart& part, CommandUi& ui)
{
    if (ui.stopRequested())
        throw StopRequested();
    ChipContext ctx = context();
    RealtimeRun rt(*this);
    EraseChip(ctx, part);
}

void ChipSession::write(const DevicePart& part, const WalkPlan& plan, ImageText* view, CommandUi& ui)
{
    clearCounter();
    ui.stageBegins(Stage::Write);
    try {
        ChipContext ctx = context();
        RealtimeRun rt(*this);
        ProgramPlan(ctx, part, plan, view, ui);
    } catch (...) {
        ui.stageEnds(Stage::Write, StageEnd{});
        clearCounter();
        state_.VerifyFailed = 0;
        ui.stageClosed(Stage::Write, false);
        throw;
    }
    clearCounter();
    ui.stageEnds(Stage::Write, StageEnd{true});
    ui.stageClosed(Stage::Write, true);
}

VerifyOutcome ChipSession::verify(const DevicePart& part, const WalkPlan& plan, ImageText* view, CommandUi& ui)
{
    ui.stageBegins(Stage::Verify);
    clearCounter();
    int64_t count = 0;
    try {
        ChipContext ctx = context();
        RealtimeRun rt(*this);
        count = VerifyPlan(ctx, part, plan, view, ui);
    } catch (...) {
        ui.stageEnds(Stage::Verify, StageEnd{});
        state_.VerifyFailed = 0;
        ui.stageClosed(Stage::Verify, false);
        throw;
    }
    VerifyOutcome outcome;
    outcome.differs = state_.VerifyFailed != 0;
    outcome.complete = count == 0;
    ui.stageEnds(Stage::Verify, StageEnd{true, outcome.differs, outcome.complete});
    state_.VerifyFailed = 0;
    ui.stageClosed(Stage::Verify, true);
    return outcome;
}

void ChipSession::read(const DevicePart& part, ImageText& out, CommandUi& ui)
{
    ui.stageBegins(Stage::Read);
    try {
        ChipContext ctx = context();
        RealtimeRun rt(*this);
        ReadChip(ctx, part, out, ui);
    } catch (...) {
        ui.stageEnds(Stage::Read, StageEnd{});
        ui.stageClosed(Stage::Read, false);
        throw;
    }
    ui.stageEnds(Stage::Read, StageEnd{true});
    ui.stageClosed(Stage::Read, true);
}

LockResult ChipSession::lock(const DevicePart& part, bool bit1, bool bit2, bool bit3, CommandUi& ui)
{
    if (ui.stopRequested())
        throw StopRequested();
    ChipContext ctx = context();
    RealtimeRun rt(*this);
    return LockChip(ctx, part, bit1, bit2, bit3);
}

std::vector<uint8_t> ChipSession::readSignature(const DevicePart& part, CommandUi& ui)
{
    if (ui.stopRequested())
        throw StopRequested();
    ChipContext ctx = context();
    RealtimeRun rt(*this);
    return ReadSignature(ctx, part);
}

CwvOutcome ChipSession::clearWriteVerify(const DevicePart& part, const WalkPlan& plan, ImageText* view,
                                         CommandUi& ui)
{
    // CwvRunning tells the front-end that the single commands' closing
    // messages give way to the run's own; it is 0 again on every way out.
    struct Running {
        ChipState& st;
        explicit Running(ChipState& s) : st(s) { st.CwvRunning = 1; }
        ~Running() { st.CwvRunning = 0; }
    } running(state_);
    CwvOutcome outcome;
    erase(part, ui);
    write(part, plan, view, ui);
    if (state_.BidiMode == 1) {
        outcome.verified = true;
        outcome.verify = verify(part, plan, view, ui);
    }
    return outcome;
}

} // namespace zandor
