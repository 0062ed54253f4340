#include "cli/BlankCheck.h"

#include "base/Hex.h"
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
    return "Not blank on adress (Hex): " + UpperHex(b.address, 4) + "  On chip =" + UpperHex(b.value, 2);
}

} // namespace zandor::cli
