#pragma once
// One command layer for the window and zandor-cli, put together once: the
// calibrated wait, the port primitives on a backend (with the trace), the
// shared cells, and the chip commands from the checked image to the closing
// sequence. The window and zandor-cli each hold one.
//
// The station owns the order of the steps and the shared cells (CwvRunning,
// VerifyFailed); it runs the closing sequence on every way out, and tells the
// front-end what happens through CommandUi and its results. It walks only
// checked images (PlanForChip, image/ChipPlan.h). A command that
// ends early throws a ChipFault naming the stage and what the chip holds; the
// words for all of it are the front-end's.
#include <cstdint>
#include <string>
#include <vector>

#include "chip/ChipContext.h"
#include "chip/ChipFault.h"
#include "chip/ChipFindings.h"
#include "chip/ChipLock.h"
#include "chip/ChipState.h"
#include "chip/CommandUi.h"
#include "chip/DevicePart.h"
#include "image/ByteSegments.h"
#include "platform/Realtime.h"
#include "port/Port.h"
#include "port/PortProbe.h"
#include "port/Timing.h"
#include "port/Trace.h"

namespace zandor {

struct VerifyOutcome {
    bool differs = false;    // at least one byte differed
    bool complete = false;   // the walk reached the end line (no No ended it)
    std::vector<ByteDifference> differences;   // the bytes ui.mismatch was told of, by address, each once
};

struct CwvOutcome {
    bool verified = false;   // the verification ran (the port reads back)
    VerifyOutcome verify;
};

class ChipStation {
public:
    ChipStation(PortIo& io, TraceSink* trace, const TimingProfile& profile)
        : port(io, timing, trace), profile_(profile) {}
    ChipStation(const ChipStation&) = delete;
    ChipStation& operator=(const ChipStation&) = delete;

    // The start of a program: fresh cells, DelayBase from the clock rate,
    // the port probed and left idle, BidiMode from what the probe read and
    // whether the user switched reading back off.
    ProbeDecision startUp(double mhz, bool readingSwitchedOff);
    // What the start-up found: the probe, and the clock rate DelayBase was
    // set from.
    const ProbeDecision& probe() const { return probe_; }
    double mhz() const { return mhz_; }

    // Each command sends ui.stageBegins before anything goes to the board and
    // ui.stageEnds, ui.stageClosed once the closing sequence has run, also
    // when it ends early (a ChipFault follows then).
    void erase(const DevicePart& part, CommandUi& ui);
    // Write and verify walk the image's segments in their order, with
    // ui.progress after each one.
    void write(const DevicePart& part, const ByteSegments& image, CommandUi& ui);
    VerifyOutcome verify(const DevicePart& part, const ByteSegments& image, CommandUi& ui);
    // The whole code memory into `out`, record by record (see ReadChip).
    void read(const DevicePart& part, ByteMap& out, CommandUi& ui);
    LockBits lock(const DevicePart& part, bool bit1, bool bit2, bool bit3, CommandUi& ui);
    // Erase, write and, while the port reads back, verify; CwvRunning is 1
    // meanwhile.
    CwvOutcome clearWriteVerify(const DevicePart& part, const ByteSegments& image, CommandUi& ui);
    // The signature bytes of `part`'s family, read in the chip's
    // read-signature mode (see ReadSignature); the shared cells are kept.
    std::vector<uint8_t> readSignature(const DevicePart& part, CommandUi& ui);

    // zandor-cli's default: a data byte of FF gets no programming pulse (it
    // would change no bit of an erased or programmed flash byte); on the
    // 20-pin path the counter still steps over it. Off (every byte sent, as
    // the window sends it) unless set.
    void setSkipErasedBytes(bool skip) { skipErased_ = skip; }
    bool skipsErasedBytes() const { return skipErased_; }

    // Set once a command ran without the real-time scheduling it asked for:
    // how to allow it ("" otherwise).
    const std::string& realtimeNote() const { return realtimeNote_; }

    // Each stage asks for real-time scheduling and locked memory and gives
    // them back at its end; locking the program's memory costs about a
    // millisecond each time. While a hold lives, the stages run on the
    // station share the hold's one stretch instead (zandor-cli: the
    // signature read and the command after it). Taken after startUp, on
    // the station's port.
    class RealtimeHold {
    public:
        explicit RealtimeHold(ChipStation& station);
        ~RealtimeHold();
        RealtimeHold(const RealtimeHold&) = delete;
        RealtimeHold& operator=(const RealtimeHold&) = delete;

    private:
        ChipStation& station_;
        RealtimeSection section_;
    };
    // What the commands have done to the chip so far.
    const ChipHolding& holding() const { return holding_; }
    const TimingProfile& profile() const { return profile_; }
    // What one command works with on this station (for a command run on
    // its own, outside the stages above).
    ChipContext context() { return ChipContext{port, state, profile_, skipErased_, &holding_}; }

    Timing timing;
    Port port;
    ChipState state;

private:
    class Run;
    template <class Work, class... Args>
    StageEnd runStage(Stage stage, CommandUi& ui, Work work, Args&&... args);
    void closeStage(Stage stage, CommandUi& ui, const StageEnd& end);

    const TimingProfile& profile_;
    bool skipErased_ = false;
    ProbeDecision probe_;
    double mhz_ = 0;
    std::string realtimeNote_;
    const RealtimeSection* held_ = nullptr;   // the hold's stretch, while one lives
    ChipHolding holding_;
};

} // namespace zandor
