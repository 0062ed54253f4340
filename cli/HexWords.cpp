#include "cli/HexWords.h"

#include "base/Hex.h"
#include "image/ImageText.h"
#include "image/IntelHexCheck.h"
#include "image/RecordText.h"

namespace zandor::cli {

std::string HexRecordFault(const std::string& line)
{
    if (line.find_first_not_of(" \t") == std::string::npos)
        return "empty line before the end record";
    if (line.front() != ':')
        return "record does not start with ':' (found " + ShownChar(line.front()) + ")";
    // The pairs from position 1 on: count, address high and low, type, the
    // data, the checksum.
    int count = -1;
    size_t wanted = 0;   // bytes of the record, once the count is known
    unsigned sum = 0;
    for (size_t pos = 1, index = 0;; pos += 2, ++index) {
        for (size_t i = pos; i < pos + 2 && i < line.size(); ++i)
            if (ImageText::HexDigit(line[i]) < 0)
                return ShownChar(line[i]) + " at column " + std::to_string(i + 1) + " is not a hex digit";
        if (pos + 2 > line.size()) {
            const std::string got = std::to_string((line.size() - 1) / 2);
            return "record cut short (" + got + (count < 0 ? " bytes" : " of " + std::to_string(wanted) + " bytes") +
                   ")";
        }
        const auto value = static_cast<unsigned>(ImageText::HexDigit(line[pos]) * 16 + ImageText::HexDigit(line[pos + 1]));
        if (index == 0) {
            count = static_cast<int>(value);
            wanted = static_cast<size_t>(count) + 5;
        }
        if (index + 1 == wanted) {
            const unsigned expected = (0x100 - (sum & 0xFF)) & 0xFF;
            if (value != expected)
                return "checksum " + UpperHex(value, 2) + ", the record's bytes give " + UpperHex(expected, 2);
            return "";
        }
        sum += value;
    }
}

std::string Thousands(int64_t n)
{
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (size_t i = digits.size(); i > 3; i -= 3)
        digits.insert(i - 3, ",");
    return (n < 0 ? "-" : "") + digits;
}

std::string SizeRefusal(const std::string& name, const DevicePart* part, int64_t codeSize)
{
    const int64_t memory = part ? part->memory : kMaxCodeSize;
    if (codeSize <= memory)
        return "";
    const std::string range = UpperHex(0, 4) + "-" + UpperHex(static_cast<uint32_t>(memory - 1), 4);
    return name + " holds " + Thousands(codeSize) + " bytes; " +
           (part ? "the " + std::string(part->name) + " has " + Thousands(memory) + " (" + range + ")"
                 : "no chip has more than " + Thousands(memory) + " (" + range + ")");
}

} // namespace zandor::cli
