/*
 * Converts between numbers and hex digits, four bits at a time.
 */
#include "base/Hex.h"

namespace zandor {

std::string UpperHex(uint32_t v, int digits)
{
    // The test on digits comes first because shifting a 32-bit value by 32 is undefined; 0x1A3
    // asked for in 2 digits widens to 3.
    while (digits < 8 && (v >> (4 * digits)) != 0)
        ++digits;
    static const char d[] = "0123456789ABCDEF";
    std::string s(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4)
        s[static_cast<size_t>(i)] = d[v & 0xF];
    return s;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string CliHex(uint32_t v, int digits)
{
    return "0x" + UpperHex(v, digits);
}

} // namespace zandor
