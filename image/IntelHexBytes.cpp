// A byte image as Intel HEX lines and back: the read-out's text, and the
// reading of a text that holds one.
#include "image/IntelHexBytes.h"

#include <string_view>

#include "base/Hex.h"
#include "image/HexRecords.h"
#include "image/RecordText.h"

namespace zandor {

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
    auto refuse = [&out](Failure f) {
        if (!out.failure)
            out.failure = std::move(f);
    };
    size_t lineNo = 0;
    for (const std::string& raw : text.lines()) {
        ++lineNo;
        const std::string_view line = TrimBlanks(raw);
        if (line.empty())
            continue;
        const HexLine read = ReadHexLine(line);
        if (std::optional<Failure> f = HexLineFailure(read, "", lineNo))
            refuse(std::move(*f));
        if (read.fault == FailureKind::HexNoColon)
            continue;
        const HexRecordFields& r = read.record;
        const bool typed = read.bytes >= 4;   // the type field was read
        if (read.sound() && !read.trailing.empty())
            refuse({.kind = FailureKind::HexAfterChecksum, .line = lineNo, .column = static_cast<size_t>(read.trailing.data() - raw.data()) + 1});
        if (typed && r.type == 0x01)
            return out;
        if (typed && r.type != 0x00)
            refuse({.kind = FailureKind::HexUnknownType, .line = lineNo, .actual = r.type});
        if (!typed || r.type != 0x00)
            continue;
        if (read.wanted && r.address + static_cast<uint32_t>(r.count) > ByteMap::kSpace)
            refuse({.kind = FailureKind::HexBeyondSpace, .line = lineNo, .address = ByteMap::kSpace});
        for (size_t i = 0; i < r.data.size(); ++i) {
            const uint8_t v = r.data[i];
            const uint32_t a = (r.address + static_cast<uint32_t>(i)) & (ByteMap::kSpace - 1);
            if (out.bytes.has(a) && out.bytes.at(a) != v)
                refuse({.kind = FailureKind::ImageAddressConflict, .line = lineNo, .otherLine = lineOf[a], .address = a,
                        .expected = out.bytes.at(a), .actual = v});
            if (!out.bytes.has(a))
                lineOf[a] = static_cast<uint32_t>(lineNo);
            out.bytes.set(a, v);
        }
    }
    refuse({.kind = FailureKind::HexNoEndRecord, .line = lineNo});
    return out;
}

} // namespace zandor
