#pragma once
// zandor-cli's start-up on the board, as the window does it at its start,
// and its words for what the start-up found.
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "chip/ChipStation.h"
#include "words/ChipWords.h"

namespace zandor::cli {

// The window's start-up: fresh cells, DelayBase from the clock `mhz`, the
// port probe and BidiMode. The user's marker file does not apply; `noBidi`
// switches reading back off as it would.
void StartUp(ChipStation& s, double mhz, bool noBidi);

// The set-up for -v, one fact a line: the port's mode as the probe found
// it, the clock (`mhzGiven`: by --mhz, not measured), the timing and its
// delay unit (with the length of one unit, measured here).
std::vector<std::string> SetUpDetails(ChipStation& s, bool mhzGiven);

// What the probe found, for the probe command: the value read back and the
// mode, in the words of the window's information box.
std::string ProbeReport(const ChipStation& s);

// An address where no port is reads FF, which the probe takes for a
// bidirectional port with an empty socket, so the commands would blame the
// chip: why `portName` cannot be used (PortNothingAnswers), nullopt when
// something answers there.
std::optional<Failure> NothingAnswersRefusal(const std::string& portName, const PortIo& io);

} // namespace zandor::cli
