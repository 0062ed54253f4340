#include "cli/SerialNumber.h"

#include <cctype>
#include <charconv>

#include "base/Hex.h"

namespace zandor::cli {

namespace {

struct FormatName {
    SerialFormat format;
    const char* name;
    uint32_t maxWidth;   // the widest that keeps the largest number in 64 bits
};

constexpr FormatName kFormats[] = {
    {SerialFormat::Le, "le", 8},
    {SerialFormat::Be, "be", 8},
    {SerialFormat::Bcd, "bcd", 9},
    {SerialFormat::Ascii, "ascii", 19},
};

bool FailWith(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

bool ParseHexAddress(std::string text, uint32_t* out)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.erase(0, 2);
    else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H'))
        text.pop_back();
    if (text.empty() || text.size() > 4)
        return false;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), *out, 16);
    return ec == std::errc() && p == text.data() + text.size() && std::isxdigit(static_cast<unsigned char>(text[0]));
}

} // namespace

bool ParseSerialLayout(const std::string& text, SerialLayout* out, std::string* error)
{
    const std::string usage = "--serial takes ADDR:WIDTH:FORMAT (the address in hex, the width in bytes, "
                              "FORMAT le, be, bcd or ascii), e.g. 07FE:2:be, not '" + text + "'";
    const size_t first = text.find(':');
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
        return FailWith(error, usage);
    SerialLayout l;
    if (!ParseHexAddress(text.substr(0, first), &l.address))
        return FailWith(error, usage);
    const std::string width = text.substr(first + 1, second - first - 1);
    const auto [p, ec] = std::from_chars(width.data(), width.data() + width.size(), l.width);
    if (width.empty() || ec != std::errc() || p != width.data() + width.size())
        return FailWith(error, usage);
    const std::string name = text.substr(second + 1);
    const FormatName* format = nullptr;
    for (const auto& f : kFormats)
        if (name == f.name)
            format = &f;
    if (!format)
        return FailWith(error, usage);
    l.format = format->format;
    if (l.width == 0 || l.width > format->maxWidth)
        return FailWith(error, "--serial " + text + ": the " + name + " format fills 1 to " +
                               std::to_string(format->maxWidth) + " bytes, not " + width);
    *out = l;
    return true;
}

uint64_t LargestSerial(const SerialLayout& l)
{
    uint64_t largest = 1;
    switch (l.format) {
    case SerialFormat::Le:
    case SerialFormat::Be:
        return l.width >= 8 ? UINT64_MAX : (uint64_t{1} << (8 * l.width)) - 1;
    case SerialFormat::Bcd:
        for (uint32_t i = 0; i < 2 * l.width; ++i)
            largest *= 10;
        return largest - 1;
    case SerialFormat::Ascii:
        for (uint32_t i = 0; i < l.width; ++i)
            largest *= 10;
        return largest - 1;
    }
    return 0;
}

std::optional<std::vector<uint8_t>> SerialBytes(const SerialLayout& l, uint64_t number)
{
    if (number > LargestSerial(l))
        return std::nullopt;
    std::vector<uint8_t> bytes(l.width);
    uint64_t rest = number;
    // Filled from the least significant end.
    for (uint32_t i = 0; i < l.width; ++i) {
        uint8_t b = 0;
        switch (l.format) {
        case SerialFormat::Le:
        case SerialFormat::Be:
            b = static_cast<uint8_t>(rest & 0xFF);
            rest >>= 8;
            break;
        case SerialFormat::Bcd:
            b = static_cast<uint8_t>(rest % 10 | (rest / 10 % 10) << 4);
            rest /= 100;
            break;
        case SerialFormat::Ascii:
            b = static_cast<uint8_t>('0' + rest % 10);
            rest /= 10;
            break;
        }
        const uint32_t at = l.format == SerialFormat::Le ? i : l.width - 1 - i;
        bytes[at] = b;
    }
    return bytes;
}

std::string SerialText(const SerialLayout& l, uint64_t number)
{
    const size_t digits = std::to_string(LargestSerial(l)).size();
    std::string text = std::to_string(number);
    if (text.size() < digits)
        text.insert(0, digits - text.size(), '0');
    return text;
}

std::optional<Failure> SerialPlaceRefusal(const SerialLayout& l, const DevicePart& part, const ByteMap& image,
                                          const std::string& flag)
{
    Failure f;
    f.option = flag;
    const uint32_t end = l.address + l.width;   // one past the last byte
    if (end > part.memory) {
        f.kind = FailureKind::SerialOutsideChip;
        f.address = l.address;
        f.count = l.width;
        f.expected = part.memory;
        f.detail = part.name;
        return f;
    }
    for (uint32_t a = l.address; a < end; ++a)
        if (image.has(a) && image.at(a) != 0xFF) {
            f.kind = FailureKind::SerialOverImage;
            f.address = a;
            f.actual = image.at(a);
            return f;
        }
    return std::nullopt;
}

} // namespace zandor::cli
