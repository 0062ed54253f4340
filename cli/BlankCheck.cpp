#include "cli/BlankCheck.h"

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

} // namespace zandor::cli
