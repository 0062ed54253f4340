#pragma once
// zandor-cli's own words for an image the check refuses: the line and the
// values that are wrong ("fw.hex line 12: checksum 86, the record's bytes
// give 00"). The window keeps its message boxes.
#include <cstdint>
#include <string>

#include "chip/DevicePart.h"

namespace zandor::cli {

// What is wrong with one Intel HEX record, read as the check reads it (the
// count, the address, the type and the data, then the checksum; the first
// character is not read): "checksum 86, the record's bytes give 00",
// "record cut short (6 of 8 bytes)", "'G' at column 10 is not a hex digit",
// "empty line before the end record". "" when the record is sound.
std::string HexRecordFault(const std::string& line);

// "2,100".
std::string Thousands(int64_t n);

// An image larger than the chip: "fw.hex holds 2,100 bytes; the AT89C2051
// has 2,048 (0000-07FF)"; "" when it fits. Without a chip, the largest
// memory of all (4,096 bytes) is the limit.
std::string SizeRefusal(const std::string& name, const DevicePart* part, int64_t codeSize);

} // namespace zandor::cli
