#include "image/RecordText.h"

namespace zandor {

std::string UpperHex(uint32_t v, int digits)
{
    while (digits < 8 && (v >> (4 * digits)) != 0)
        ++digits;
    static const char d[] = "0123456789ABCDEF";
    std::string s(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4)
        s[static_cast<size_t>(i)] = d[v & 0xF];
    return s;
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string ShownChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F)
        return std::string("'") + c + "'";
    return "the byte 0x" + UpperHex(u, 2);
}

} // namespace zandor
