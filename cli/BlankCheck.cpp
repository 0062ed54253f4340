#include "cli/BlankCheck.h"

#include <cstdio>
#include <optional>

namespace zandor::cli {

namespace {

std::optional<int> ByteAt(const std::string& line, size_t pos)
{
    if (pos + 2 > line.size())
        return std::nullopt;
    return ImageText::PairValue("$" + line.substr(pos, 2));
}

} // namespace

std::vector<NonBlankByte> NonBlankBytes(const ImageText& readOut)
{
    std::vector<NonBlankByte> out;
    for (const auto& line : readOut.lines()) {
        const auto count = ByteAt(line, 1), high = ByteAt(line, 3), low = ByteAt(line, 5), type = ByteAt(line, 7);
        if (line.empty() || line[0] != ':' || !count || !high || !low || !type || *type != 0)
            continue;
        const uint32_t address = static_cast<uint32_t>(*high) << 8 | static_cast<uint32_t>(*low);
        for (int i = 0; i < *count; ++i) {
            const auto v = ByteAt(line, 9 + 2 * static_cast<size_t>(i));
            if (!v)
                break;
            if (*v != 0xFF)
                out.push_back({(address + static_cast<uint32_t>(i)) & 0xFFFF, static_cast<uint8_t>(*v)});
        }
    }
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
