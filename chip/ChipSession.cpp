#include "chip/ChipSession.h"

#include "chip/ChipSignature.h"
#include "chip/Messages.h"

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

WalkHooks ChipSession::hooks(Stage stage, CommandUi& ui)
{
    WalkHooks h;
    h.progress = [stage, &ui](uint32_t done, uint32_t total) { ui.progress(stage, done, total); };
    h.stop = [this, &ui] {
        port_.atStopPoint();
        return ui.stopRequested();
    };
    return h;
}

void ChipSession::erase(const DevicePart& part, CommandUi& ui)
{
    if (ui.stopRequested())
        throw StopRequested();
    ChipContext ctx = context();
    RealtimeRun rt(*this);
    EraseChip(ctx, part);
    if (state_.CwvRunning == 0)
        ui.message(ChipClearMessage(std::string(part.name)));
}

void ChipSession::write(const DevicePart& part, const WalkPlan& plan, ImageText* view, CommandUi& ui)
{
    clearCounter();
    ui.stageBegins(Stage::Write);
    try {
        ChipContext ctx = context();
        RealtimeRun rt(*this);
        ProgramPlan(ctx, part, plan, view, hooks(Stage::Write, ui));
    } catch (...) {
        ui.stageEnds(Stage::Write, false);
        clearCounter();
        state_.CwvRunning = 0;
        state_.VerifyFailed = 0;
        ui.stageClosed(Stage::Write, false);
        throw;
    }
    ui.stageEnds(Stage::Write, true);
    clearCounter();
    if (state_.CwvRunning == 0)
        ui.message(kFileWasBurn);
    ui.stageClosed(Stage::Write, true);
}

VerifyOutcome ChipSession::verify(const DevicePart& part, const WalkPlan& plan, ImageText* view, CommandUi& ui)
{
    ui.stageBegins(Stage::Verify);
    clearCounter();
    WalkHooks h = hooks(Stage::Verify, ui);
    h.mismatch = [&ui](uint16_t address, uint8_t chipByte, uint8_t fileByte) {
        return ui.mismatch(address, chipByte, fileByte);
    };
    int64_t count = 0;
    try {
        ChipContext ctx = context();
        RealtimeRun rt(*this);
        count = VerifyPlan(ctx, part, plan, view, h);
    } catch (...) {
        ui.stageEnds(Stage::Verify, false);
        state_.VerifyFailed = 0;
        state_.CwvRunning = 0;
        ui.stageClosed(Stage::Verify, false);
        throw;
    }
    ui.stageEnds(Stage::Verify, true);
    VerifyOutcome outcome;
    outcome.differs = state_.VerifyFailed != 0;
    outcome.complete = count == 0;
    // The verdict comes only when the walk reached the end of a record: a No
    // in the middle of one ends the run without it.
    if (outcome.complete && state_.CwvRunning == 0)
        ui.message(outcome.differs ? kVerifyNotCorrect : kCheckSuccessful);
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
        ReadChip(ctx, part, out, hooks(Stage::Read, ui));
    } catch (...) {
        ui.stageEnds(Stage::Read, false);
        ui.stageClosed(Stage::Read, false);
        throw;
    }
    ui.stageEnds(Stage::Read, true);
    ui.stageClosed(Stage::Read, true);
}

LockResult ChipSession::lock(const DevicePart& part, bool bit1, bool bit2, bool bit3, CommandUi& ui)
{
    if (ui.stopRequested())
        throw StopRequested();
    ChipContext ctx = context();
    RealtimeRun rt(*this);
    // A tick for bit 3 counts only on the types that have it.
    const LockResult r = LockChip(ctx, part, bit1, bit2, bit3 && part.hasLockBit3);
    ui.message(r.anyBit ? r.message : std::string(kNoLockBit));
    return r;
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
    CwvOutcome outcome;
    state_.CwvRunning = 1;
    try {
        erase(part, ui);
        write(part, plan, view, ui);
        if (state_.BidiMode == 1) {
            outcome.verified = true;
            outcome.verify = verify(part, plan, view, ui);
        }
    } catch (...) {
        state_.CwvRunning = 0;
        throw;
    }
    ui.message(kTaskComplete);
    state_.CwvRunning = 0;
    return outcome;
}

} // namespace zandor
