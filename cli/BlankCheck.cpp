#include "cli/BlankCheck.h"

#include <cstdio>

#include "image/ByteMap.h"

namespace zandor::cli {

std::vector<NonBlankByte> NonBlankBytes(const ByteMap& bytes)
{
    std::vector<NonBlankByte> out;
    for (uint32_t a = 0; a < ByteMap::kSpace; ++a)
        if (bytes.has(a) && bytes.at(a) != 0xFF)
            out.push_back({a, bytes.at(a)});
    return out;
}

std::string NonBlankMessage(const NonBlankByte& b)
{
    char buf[80];
    std::snprintf(buf, sizeof buf, "Not blank on adress (Hex): %04X  On chip =%02X",
                  static_cast<unsigned>(b.address), static_cast<unsigned>(b.value));
    return buf;
}

} // namespace zandor::cli
