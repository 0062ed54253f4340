#pragma once
// What a chip command works with, the points where a run may end, and the
// two ways it ends early.
#include <cstdint>
#include <cstdio>
#include <string>

#include "chip/ChipState.h"
#include "chip/CommandUi.h"
#include "chip/TimingProfile.h"
#include "image/Errors.h"
#include "port/Port.h"

namespace zandor {

// What a chip command needs: the port, the shared cells and the timing
// profile of the program (standard for zandor, short for zandor2).
struct ChipContext {
    Port& port;
    ChipState& state;
    const TimingProfile& profile;
    bool skipErased = false;   // programming: an FF data byte gets no pulse
};

// The user asked the run to end; the closing sequence has run, so the board
// is idle.
class StopRequested : public CommandError {
public:
    StopRequested() : CommandError("stopped on request; the board was left idle") {}
};

// A programming pulse that overran the chip's limit every time it was given.
class PulseError : public CommandError {
public:
    PulseError(uint16_t address, int64_t ns) : CommandError(Text(address, ns)) {}

private:
    static std::string Text(uint16_t address, int64_t ns)
    {
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      "the programming pulse of the byte at %04X could not be kept within 110 us (the last lasted "
                      "%lld us): the computer is too busy; the chip is not completely programmed",
                      static_cast<unsigned>(address), static_cast<long long>(ns / 1000));
        return buf;
    }
};

// A point where nothing is timed: before a command's first access of the
// board, after each byte's waits and between records. The trace and the
// board's records are written out, and a run the user asked to end stops
// here (StopRequested; the command's closing sequence follows on the way out).
inline void StopPoint(Port& port, CommandUi& ui)
{
    port.atStopPoint();
    if (ui.stopRequested())
        throw StopRequested();
}

} // namespace zandor
