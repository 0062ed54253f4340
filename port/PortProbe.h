#pragma once
#include <cstdint>

#include "base/Failure.h"
#include "port/Port.h"

namespace zandor {

// Start-up probe of the port: release the data lines, write a test byte and
// read the data register back, then leave the port idle with the lines
// released. Returns the byte read.
uint8_t ProbePort(Port& port);

// What the probe value (and the user's "reading switched off" marker) means.
struct ProbeDecision {
    uint8_t value = 0xFF;
    bool outputOnly = false;      // the register echoed 0x03: the lines were not released
    bool switchedOff = false;     // reads 0xFF, but the user switched reading off
    bool pullupWarning = false;   // neither 0xFF nor 0x03: pull-ups missing?
    uint8_t bidiMode() const { return (outputOnly || switchedOff) ? 0 : 1; }
};
ProbeDecision DecideProbe(uint8_t value, bool markerFileExists);

// The probe's pullupWarning as a failure value, for the front-ends to word.
inline Failure PartlyReadsBack()
{
    Failure f;
    f.kind = FailureKind::PortPartlyReadsBack;
    return f;
}

} // namespace zandor
