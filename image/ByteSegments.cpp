/*
 * Converts between segments in file order and bytes by address; going through the map loses the
 * order, the empty segments and repeated addresses.
 */
#include "image/ByteSegments.h"

namespace zandor {

ByteMap BytesByAddress(const ByteSegments& image)
{
    ByteMap bytes;
    for (const ByteSegment& s : image.segments)
        for (size_t i = 0; i < s.bytes.size(); ++i)
            bytes.set(static_cast<uint32_t>(s.start + i), s.bytes[i]);
    return bytes;
}

ByteSegments SegmentsOf(const ByteMap& bytes)
{
    ByteSegments image;
    // A run of 20 bytes from 0100 gives segments at 0100 (16 bytes) and 0110 (4).
    bytes.forEachRecord(16, [&](uint32_t start, std::span<const uint8_t> data) {
        image.segments.push_back({start, std::vector<uint8_t>(data.begin(), data.end())});
        image.byteTotal += static_cast<uint32_t>(data.size());
    });
    return image;
}

size_t ErasedBytes(const ByteSegments& image)
{
    size_t n = 0;
    for (const ByteSegment& s : image.segments)
        for (uint8_t b : s.bytes)
            n += b == 0xFF;
    return n;
}

} // namespace zandor
