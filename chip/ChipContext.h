#pragma once
// What a chip command works with and the points where a run may end.
#include <cstdint>
#include <string>

#include "chip/ChipFault.h"
#include "chip/ChipState.h"
#include "chip/CommandUi.h"
#include "chip/TimingProfile.h"
#include "port/Port.h"

namespace zandor {

// What a chip command needs: the port, the shared cells and the timing
// profile of the program (standard for zandor, short for zandor2).
struct ChipContext {
    Port& port;
    ChipState& state;
    const TimingProfile& profile;
    bool skipErased = false;   // programming: an FF data byte gets no pulse
    ChipHolding* holding = nullptr;   // programming: how far the write got, record by record
};

// A point where nothing is timed: before a command's first access of the
// board, after each byte's waits and between records. The trace and the
// board's records are written out, and a run the user asked to end stops
// here (a ChipFault; the command's closing sequence follows on the way out).
inline void StopPoint(Port& port, CommandUi& ui)
{
    port.atStopPoint();
    if (std::optional<Failure> failure = port.failure())
        throw ChipFault::PortFailure(std::move(*failure));
    if (ui.stopRequested())
        throw ChipFault(FailureKind::ChipStopped);
}

} // namespace zandor
