#pragma once
// A simulated board in a production run gets a new chip for every round,
// as the operator puts one chip after the other into the socket: the chip
// file may name the chip's number (file=chip-%n.chip gives chip-1.chip,
// chip-2.chip, ...), and an empty socket may be asked for one chip only
// (fault=nochip@2).
#include <cstdint>
#include <string>

namespace zandor::sim {

// Whether a chip file name holds the chip's number ("%n").
bool NamesChipNumber(const std::string& pattern);

// The chip file of chip `number` (from 1): every "%n" of `pattern` replaced
// by the number in decimal digits.
std::string ChipFileOfNumber(const std::string& pattern, uint32_t number);

} // namespace zandor::sim
