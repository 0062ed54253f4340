// A byte image as Intel HEX lines and back: the read-out's text, and the
// reading of a text that holds one.
#include "image/IntelHexBytes.h"

#include <string_view>

#include "base/Hex.h"
#include "image/RecordText.h"

namespace zandor {

namespace {

// The pair at `pos` of the line as a byte; -1 when it is no hex pair.
int PairAt(std::string_view line, size_t pos)
{
    if (pos + 2 > line.size())
        return -1;
    const int hi = ImageText::HexDigit(line[pos]), lo = ImageText::HexDigit(line[pos + 1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// What is wrong with a record line that starts with ':' ("" when it is a
// sound record).
std::string RecordFault(std::string_view line)
{
    const std::string_view digits = line.substr(1);
    for (char c : digits)
        if (ImageText::HexDigit(c) < 0)
            return ShownChar(c) + " is not a hexadecimal digit";
    if (digits.size() % 2 != 0)
        return "odd number of hex digits (" + std::to_string(digits.size()) + "): a byte is cut short";
    const size_t n = digits.size() / 2;
    if (n < 5 || static_cast<size_t>(PairAt(line, 1)) != n - 5)
        return "bad length: the record's length byte does not match the line";
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += static_cast<unsigned>(PairAt(line, 1 + 2 * i));
    if ((sum & 0xFF) != 0)
        return "bad checksum " + UpperHex(static_cast<uint32_t>(PairAt(line, 1 + 2 * (n - 1))), 2);
    const int type = PairAt(line, 7);
    if (type != 0x00 && type != 0x01)
        return "record type " + UpperHex(static_cast<uint32_t>(type), 2) + " is not taken (only data 00 and end 01)";
    const uint32_t address = static_cast<uint32_t>(PairAt(line, 3) << 8 | PairAt(line, 5));
    if (type == 0x00 && address + static_cast<uint32_t>(PairAt(line, 1)) > ByteMap::kSpace)
        return "data runs beyond FFFF, the end of a 64 KB image";
    return "";
}

} // namespace

std::string IntelHexRecord(uint32_t start, std::span<const uint8_t> data)
{
    unsigned sum = static_cast<unsigned>(data.size()) + (start >> 8) + (start & 0xFF);
    std::string line = ":" + UpperHex(static_cast<uint32_t>(data.size()), 2) + UpperHex(start, 4) + "00";
    for (uint8_t b : data) {
        line += UpperHex(b, 2);
        sum += b;
    }
    return line + UpperHex((0x100 - (sum & 0xFF)) & 0xFF, 2);
}

std::vector<std::string> IntelHexLines(const ByteMap& bytes)
{
    std::vector<std::string> lines;
    bytes.forEachRecord(16, [&lines](uint32_t start, std::span<const uint8_t> data) {
        lines.push_back(IntelHexRecord(start, data));
    });
    lines.emplace_back(":00000001FF");
    return lines;
}

IntelHexBytes ReadIntelHexBytes(const ImageText& text)
{
    IntelHexBytes out;
    std::vector<uint32_t> lineOf(ByteMap::kSpace, 0);   // the line that gave each byte
    auto problem = [&out](size_t lineNo, const std::string& why) {
        if (out.problem.empty() && !why.empty())
            out.problem = "line " + std::to_string(lineNo) + ": " + why;
    };
    size_t lineNo = 0;
    for (const std::string& raw : text.lines()) {
        ++lineNo;
        const std::string_view line = TrimBlanks(raw);
        if (line.empty())
            continue;
        if (line[0] != ':') {
            problem(lineNo, "not an Intel HEX record (it starts with " + ShownChar(line[0]) + ", not ':')");
            continue;
        }
        problem(lineNo, RecordFault(line));
        const int count = PairAt(line, 1), high = PairAt(line, 3), low = PairAt(line, 5), type = PairAt(line, 7);
        if (type == 0x01)
            return out;
        if (count < 0 || high < 0 || low < 0 || type != 0x00)
            continue;
        const uint32_t address = static_cast<uint32_t>(high << 8 | low);
        for (int i = 0; i < count; ++i) {
            const int v = PairAt(line, 9 + 2 * static_cast<size_t>(i));
            if (v < 0)
                break;
            const uint32_t a = (address + static_cast<uint32_t>(i)) & (ByteMap::kSpace - 1);
            if (out.bytes.has(a) && out.bytes.at(a) != v)
                problem(lineNo, "address " + UpperHex(a, 4) + " gets " + UpperHex(static_cast<uint32_t>(v), 2) + ", but line " +
                                    std::to_string(lineOf[a]) + " gave it " + UpperHex(out.bytes.at(a), 2));
            if (!out.bytes.has(a))
                lineOf[a] = static_cast<uint32_t>(lineNo);
            out.bytes.set(a, static_cast<uint8_t>(v));
        }
    }
    if (out.problem.empty())
        out.problem = "the text has no end record (:00000001FF)";
    return out;
}

} // namespace zandor
