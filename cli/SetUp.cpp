#include "cli/SetUp.h"

#include "base/Hex.h"
#include "chip/ChipCommands.h"
#include "words/FailureWords.h"

#include <chrono>
#include <cstdio>

namespace zandor::cli {

namespace {

// " (the waits of zandor)": the window program whose waits these are.
std::string WhoseWaits(const ChipStation& s)
{
    return std::string(" (the waits of ") + (&s.profile() == &kStandardTiming ? "zandor" : "zandor2") + ")";
}

} // namespace

void StartUp(ChipStation& s, double mhz, bool noBidi)
{
    s.startUp(mhz, false);
    if (noBidi)
        s.state.BidiMode = 0;
}

std::vector<std::string> SetUpDetails(ChipStation& s, bool mhzGiven)
{
    char buf[160];
    std::vector<std::string> lines;
    lines.push_back(std::string("port mode: ") +
                    (s.state.BidiMode == 1  ? "bidirectional, the chip can be read back"
                     : s.probe().outputOnly ? "output-only, the chip cannot be read back"
                                            : "output-only, reading back switched off (--no-bidi)") +
                    " (the probe read back " + UpperHex(s.probe().value, 2) + ")");
    std::snprintf(buf, sizeof buf, "clock: %.1f MHz (%s)", s.mhz(), mhzGiven ? "--mhz" : "measured");
    lines.push_back(buf);
    if (s.port.timesDelays()) {
        // The adapter waits by its own clock: the profile's stated unit.
        std::snprintf(buf, sizeof buf, "timing: %s%s; delay unit: %.2f us, timed by the USB adapter's clock",
                      s.profile().name, WhoseWaits(s).c_str(), static_cast<double>(s.profile().unit.nominalNs) / 1000.0);
        lines.push_back(buf);
        return lines;
    }
    // One delay unit as this processor counts it down.
    constexpr uint32_t kUnits = 200;
    const auto start = std::chrono::steady_clock::now();
    s.timing.busyWait(kUnits);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    std::snprintf(buf, sizeof buf,
                  "timing: %s%s; delay unit: DelayBase %d count-down steps, about %.2f us", s.profile().name,
                  WhoseWaits(s).c_str(), static_cast<int>(s.timing.DelayBase), took.count() / kUnits);
    lines.push_back(buf);
    return lines;
}

std::string ProbeReport(const ChipStation& s)
{
    std::string text = "Probe value: " + UpperHex(s.probe().value, 2) + "\rLPT mode is " +
                       (s.state.BidiMode == 1 ? "Bidirectional" : "SPP (Normal)") + ".";
    if (s.probe().outputOnly)
        text += "\rThe port reads back the byte written to it: it cannot release its data lines.";
    else if (s.state.BidiMode == 0)
        text += "\rReading back is switched off (--no-bidi).";
    return text;
}

std::optional<Failure> NothingAnswersRefusal(const std::string& portName, const PortIo& io)
{
    std::optional<Failure> nothing = io.nothingAnswers();
    if (nothing) {
        nothing->port = portName;
        nothing->detail = io.describe();
    }
    return nothing;
}

} // namespace zandor::cli
