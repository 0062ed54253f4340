#include "IntelHexReader.h"

#include <cstdint>
#include <vector>

#include "Names.h"
#include "base/Hex.h"
#include "image/HexRecords.h"

namespace d51 {
namespace {

// A record holds at most 255 data bytes: ':' + 2 * (1 + 2 + 1 + 255 + 1) characters.
constexpr std::size_t kLongestRecord = 1 + 2 * (5 + 255);

// A byte as d51's messages write it: 3CH.
std::string hex2(unsigned value) { return zandor::UpperHex(value & 0xFFu, 2) + "H"; }

std::string describeChar(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7F) return std::string("'") + c + "'";
    return "byte " + hex2(u);
}

// One record line, read by the programs' one reader (image/HexRecords.h),
// and refused in d51's words.
class LineParser {
public:
    explicit LineParser(std::size_t lineNumber) : lineNumber_(lineNumber) {}

    [[noreturn]] void fail(const std::string& what, std::size_t column = 0, char found = '\0') const {
        throw HexFormatError(lineNumber_, what, column, column == 0 ? std::string() : std::string(1, found));
    }

    // The record, once its digits, its length byte and its checksum are sound.
    zandor::HexRecordFields decode(std::string_view line) const {
        using zandor::FailureKind;
        if (line.size() > kLongestRecord && !line.empty() && line.front() == ':') {
            fail("record is longer than any Intel HEX record can be");
        }
        const zandor::HexLine read = zandor::ReadHexLine(line);
        if (read.fault == FailureKind::HexEmptyLine) fail("empty record");
        if (read.fault == FailureKind::HexNoColon)
            fail("record does not start with ':' (found " + describeChar(read.found) + ")", 1, read.found);
        if (read.fault == FailureKind::HexBadDigit) illegal(read.found, read.column);
        if (read.trailingBadColumn != 0) illegal(line[read.trailingBadColumn - 1], read.trailingBadColumn);
        if ((line.size() - 1) % 2 != 0) fail("odd number of hex digits (record truncated?)");
        if (read.fault == FailureKind::HexCutShort) {
            if (read.bytes < 5) fail("record is truncated");
            fail("record is truncated: its length byte announces " + std::to_string(read.record.count) + " data bytes");
        }
        if (!read.trailing.empty()) fail("record has characters after its checksum");
        if (read.fault == FailureKind::HexBadChecksum) {
            fail("checksum is " + hex2(read.record.checksum) + " but the record needs " + hex2(read.expectedChecksum));
        }
        return read.record;
    }

private:
    [[noreturn]] void illegal(char c, std::size_t column) const {
        fail("illegal character " + describeChar(c) + " in column " + std::to_string(column), column, c);
    }

    std::size_t lineNumber_;
};

}  // namespace

Image readIntelHex(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        throw HexFormatError(0, text.empty() ? "the file is empty: it holds no Intel HEX records"
                                          : "the file holds only blank lines, no Intel HEX records");
    }
    Image image;
    // The line that gave each byte, to tell two records that disagree.
    std::vector<std::uint32_t> lineOf(kCodeSpaceSize, 0);
    std::uint32_t base = 0;  // from the extended address records
    bool ended = false;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;

    while (pos < text.size() && !ended) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // CR of a CR LF line end, and stray blanks some editors leave behind.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        if (line.empty()) continue;

        const LineParser parser(lineNumber);
        const zandor::HexRecordFields record = parser.decode(line);
        const std::uint8_t count = record.count;
        const std::uint32_t offset = record.address;
        const std::uint8_t type = record.type;
        const std::uint8_t* data = record.data.data();

        switch (type) {
        case 0x00: {
            const std::uint64_t first = std::uint64_t{base} + offset;
            if (first + count > kCodeSpaceSize) {
                parser.fail("data reaches beyond the 64K code space of the 8051");
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                const auto address = static_cast<std::uint32_t>(first) + i;
                if (image.has(address) && image.at(address) != data[i]) {
                    parser.fail(std::string("gives ") + hex2(data[i]) + " for address " + messageAddress(address) + ", but line " +
                                std::to_string(lineOf[address]) + " gave " + hex2(image.at(address)));
                }
                image.set(address, data[i]);
                lineOf[address] = static_cast<std::uint32_t>(lineNumber);
            }
            break;
        }
        case 0x01:
            ended = true;
            break;
        case 0x02:
        case 0x04: {
            if (count != 2) parser.fail("extended address record must carry 2 bytes");
            const std::uint32_t value = static_cast<std::uint32_t>(data[0]) << 8 | data[1];
            base = type == 0x02 ? value << 4 : value << 16;
            break;
        }
        case 0x03:
        case 0x05:
            if (count != 4) parser.fail("start address record must carry 4 bytes");
            break;  // the 8051 always starts at 0000H
        default:
            parser.fail("unknown record type " + hex2(type));
        }
    }
    if (!ended) throw HexFormatError(0, "no end-of-file record (file truncated?)");
    return image;
}

}  // namespace d51
