#include "cli/Session.h"

#include <cstdio>

namespace zandor::cli {

void StartUp(Session& s, std::optional<double> mhz, bool noBidi)
{
    s.probe = s.chip.startUp(mhz ? *mhz : MeasureCpuMhz(), false);
    s.switchedOff = noBidi && !s.probe.outputOnly;
    if (noBidi)
        s.state.BidiMode = 0;
}

std::string ProbeReport(const Session& s)
{
    char value[8];
    std::snprintf(value, sizeof value, "%02X", static_cast<unsigned>(s.probe.value));
    std::string text = "Probe value: " + std::string(value) + "\rLPT mode is " +
                       (s.state.BidiMode == 1 ? "Bidirectional" : "SPP (Normal)") + ".";
    if (s.probe.outputOnly)
        text += "\rThe port reads back the byte written to it: it cannot release its data lines.";
    else if (s.switchedOff)
        text += "\rReading back is switched off (--no-bidi).";
    return text;
}

std::string ReadBackRefusal(const Session& s)
{
    if (s.state.BidiMode == 1)
        return "";
    if (s.probe.outputOnly)
        return "the port is output-only (the probe read back 03): the chip cannot be read";
    return "reading back is switched off (--no-bidi)";
}

} // namespace zandor::cli
