#pragma once
// A byte image as Intel HEX text and back.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Failure.h"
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
    // nullopt when every line up to the end record was a sound data record;
    // else what is wrong with the first line that was not (no path: the
    // caller knows the file).
    std::optional<Failure> failure;
};

// Takes the data bytes of every data record (type 00) up to the end record
// (type 01), each line read by the one reader (image/HexRecords.h), as far
// as its pairs are hex digits (a record cut short gives the bytes it has);
// other lines are passed over. What is wrong with the text is told in
// `failure`, for whoever must refuse it: a line that is not an Intel HEX
// record, a digit that is not hex, a record cut short or longer than its
// count, a wrong checksum, another record type, data beyond FFFF, an
// address given two different bytes, no end record.
IntelHexBytes ReadIntelHexBytes(const ImageText& text);

} // namespace zandor
