#pragma once
// The image's byte sum line that cwv, write and verify print last,
// worked out here from the test's own bytes: the 16-bit sum of the chip's
// whole memory, FF where the image has no byte.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace zt {

// "0x1A2B"
inline std::string ByteSum(unsigned memory, const std::map<uint16_t, uint8_t>& image)
{
    unsigned sum = 0;
    for (unsigned a = 0; a < memory; ++a) {
        const auto it = image.find(static_cast<uint16_t>(a));
        sum += it == image.end() ? 0xFFu : it->second;
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", sum & 0xFFFFu);
    return text;
}

inline std::string ByteSumLine(unsigned memory, const std::map<uint16_t, uint8_t>& image)
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "image: byte sum %s (16-bit sum of %u bytes, FF where the file has none)\n",
                  ByteSum(memory, image).c_str(), memory);
    return text;
}

} // namespace zt
