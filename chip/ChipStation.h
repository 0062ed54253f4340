#pragma once
// What a front-end runs the chip commands with, put together once: the
// calibrated wait, the port primitives on a backend (with the trace), the
// shared cells and the command layer over them. The window and zandor-cli
// each hold one.
#include "chip/ChipSession.h"
#include "chip/ChipState.h"
#include "port/Port.h"
#include "port/Timing.h"
#include "port/Trace.h"

namespace zandor {

struct ChipStation {
    ChipStation(PortIo& io, TraceSink* trace, const TimingProfile& profile)
        : port(io, timing, trace), session(port, state, profile) {}
    ChipStation(const ChipStation&) = delete;
    ChipStation& operator=(const ChipStation&) = delete;

    Timing timing;
    Port port;
    ChipState state;
    ChipSession session;
};

} // namespace zandor
