#pragma once
// The bytes of an image in the order of its file, as the chip commands take
// them: one segment a record, its bytes from its start address on. A 20-pin
// chip's counter only moves forward, so programming and verification keep
// this order. A record that carries no code (an extended address, a start
// address, a length of 00) is an empty segment: the walks still count it as
// a record done. Read-outs and comparisons take the bytes by address
// (BytesByAddress).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ByteMap.h"

namespace zandor {

struct ByteSegment {
    uint32_t start = 0;
    std::vector<uint8_t> bytes;   // empty for a record without code
};

struct ByteSegments {
    std::vector<ByteSegment> segments;   // every record, in the file's order
    uint32_t byteTotal = 0;              // the bytes of all segments
};

// The bytes by address (a later segment's byte wins where two overlap).
ByteMap BytesByAddress(const ByteSegments& image);

// The bytes of `bytes` as a read-out lays them out: each run of consecutive
// addresses in segments of at most 16 bytes, lowest first.
ByteSegments SegmentsOf(const ByteMap& bytes);

// How many of the segments' bytes are FF (the bytes that need no pulse on an
// erased chip).
size_t ErasedBytes(const ByteSegments& image);

} // namespace zandor
