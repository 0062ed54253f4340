#pragma once
// One command layer for the window and zandor-cli: a chip command from the
// checked image to the closing sequence. It owns the order of the steps and
// the shared cells (CwvRunning, VerifyFailed, the counter copy); it refuses
// a text before any byte reaches the board, runs the closing sequence on
// every way out, and tells the front-end what happens through CommandUi and
// its results. The words for them are the front-end's.
#include <cstdint>
#include <optional>
#include <vector>

#include "chip/ChipContext.h"
#include "chip/ChipLock.h"
#include "chip/CommandUi.h"
#include "chip/DevicePart.h"
#include "chip/WalkPlan.h"
#include "port/PortProbe.h"
#include "platform/Realtime.h"

namespace zandor {

struct VerifyOutcome {
    bool differs = false;    // at least one byte differed
    bool complete = false;   // the walk reached the end line (no No ended it)
};

struct CwvOutcome {
    bool verified = false;   // the verification ran (the port reads back)
    VerifyOutcome verify;
};

class ChipSession {
public:
    ChipSession(Port& port, ChipState& state, const TimingProfile& profile)
        : port_(port), state_(state), profile_(profile) {}

    // The start of a program: fresh cells, DelayBase from the clock rate,
    // the port probed and left idle, BidiMode from what the probe read and
    // whether the user switched reading back off.
    ProbeDecision startUp(double mhz, bool readingSwitchedOff);

    // The checked image: the walk of the text, done once, without a port.
    // Throws the error the walk would stop on, or a CommandError when a byte
    // would land at an address the chip does not have.
    static WalkPlan Check(const ImageText& text, const ChipIdentity& chip)
    {
        WalkPlan plan = PlanWalk(text);
        if (const std::string refusal = AddressRefusal(plan, chip); !refusal.empty())
            throw CommandError(refusal);
        return plan;
    }

    void erase(const DevicePart& part, CommandUi& ui);
    // `view` (may be null) loses each record's line as it is done.
    void write(const DevicePart& part, const WalkPlan& plan, ImageText* view, CommandUi& ui);
    VerifyOutcome verify(const DevicePart& part, const WalkPlan& plan, ImageText* view, CommandUi& ui);
    // The whole code memory into `out` as Intel HEX lines.
    void read(const DevicePart& part, ImageText& out, CommandUi& ui);
    LockResult lock(const DevicePart& part, bool bit1, bool bit2, bool bit3, CommandUi& ui);
    // Erase, write and, while the port reads back, verify; CwvRunning is 1
    // meanwhile.
    CwvOutcome clearWriteVerify(const DevicePart& part, const WalkPlan& plan, ImageText* view, CommandUi& ui);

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

    ChipState& state() { return state_; }
    Port& port() { return port_; }
    const TimingProfile& profile() const { return profile_; }

private:
    ChipContext context() { return ChipContext{port_, state_, profile_, skipErased_}; }
    void clearCounter();

    Port& port_;
    ChipState& state_;
    const TimingProfile& profile_;
    bool skipErased_ = false;
    std::string realtimeNote_;
    friend class RealtimeRun;
};

} // namespace zandor
