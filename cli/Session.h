#pragma once
// One run of zandor-cli on the board: the port primitives, the calibrated
// wait, the shared cells and the outcome of the start-up probe, set up as
// the window sets them up at its start.
#include <string>
#include <vector>

#include "chip/ChipStation.h"
#include "port/Port.h"
#include "port/PortProbe.h"
#include "port/Timing.h"

namespace zandor::cli {

struct Session : ChipStation {
    Session(PortIo& io, TraceSink* trace, const TimingProfile& p) : ChipStation(io, trace, p) {}

    ChipSession& chip = session;
    ProbeDecision probe;
    bool switchedOff = false;   // --no-bidi
    double mhz = 0;             // the processor clock DelayBase was set from
    bool mhzGiven = false;      // --mhz, not measured
    // What the board is known to do that explains a chip reading erased
    // (a simulated board without file=); "" for a real board.
    std::string boardNote;
};

// The window's start-up: fresh cells, DelayBase from the clock `mhz`
// (`measured` here, or given with --mhz), the port probe and BidiMode. The
// user's marker file does not apply; `noBidi` switches reading back off as
// it would.
void StartUp(Session& s, double mhz, bool measured, bool noBidi);

// The set-up for -v, one fact a line: the port's mode as the probe found
// it, the clock, the timing and its delay unit (with the length of one
// unit, measured here).
std::vector<std::string> SetUpDetails(Session& s);

// What the probe found, for the probe command: the value read back and the
// mode, in the words of the window's information box.
std::string ProbeReport(const Session& s);

// Why a command that reads the chip back cannot run ("" when it can).
std::string ReadBackRefusal(const Session& s);

} // namespace zandor::cli
