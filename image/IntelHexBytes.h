#pragma once
// A byte image as Intel HEX text and back.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/ByteMap.h"
#include "image/ImageText.h"

namespace zandor {

// Intel HEX lines: data records of 16 bytes (type 00) over each run of
// `bytes`, then the end record ":00000001FF", as Read Chip writes a read-out.
std::vector<std::string> IntelHexLines(const ByteMap& bytes);

// One data record (type 00) of `data` (at most 255 bytes) at `start`.
std::string IntelHexRecord(uint32_t start, std::span<const uint8_t> data);

// Intel HEX lines as a read-out holds them, read into bytes.
struct IntelHexBytes {
    ByteMap bytes;
    // "" when every line up to the end record was a sound data record;
    // else the first line that was not, and why ("line 3: bad checksum 12").
    std::string problem;
};

// Takes the data bytes of every data record (type 00) up to the end record
// (type 01), as far as each record's pairs are hex digits (a record cut short
// gives the bytes it has); other lines are passed over. What is wrong with
// the text is told in `problem`, for whoever must refuse it: a line that is
// not an Intel HEX record, a digit that is not hex, a length that does not
// match, a wrong checksum, another record type, data beyond FFFF, an address
// given two different bytes, no end record.
IntelHexBytes ReadIntelHexBytes(const ImageText& text);

} // namespace zandor
