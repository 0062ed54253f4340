/*
 * Splits one line into record fields and checks its sum, stopping at the first fault. ReadHexLine
 * collects the pairs as bytes and lets TakeFields sort them into fields, even when a bad digit or
 * a short line ends the reading, so what was read is kept. HexLineFailure then copies into a
 * Failure just the details that belong to the fault's kind.
 */
#include "image/HexRecords.h"

#include <algorithm>
#include <cstddef>

#include "base/Hex.h"

namespace zandor {

namespace {

// The record's fields from the pairs read so far: all of them for a
// complete record, else as far as they go (a record cut short keeps the
// data bytes it has).
void TakeFields(HexRecordFields& r, const std::vector<uint8_t>& bytes, bool complete)
{
    const size_t n = bytes.size();
    r.count = n > 0 ? bytes[0] : 0;
    r.address = n > 2 ? static_cast<uint16_t>(bytes[1] << 8 | bytes[2]) : 0;
    r.type = n > 3 ? bytes[3] : 0;
    // Data starts at byte 4. With a count of 2, a complete record has n = 7: data in bytes 4 and
    // 5, the checksum in byte 6.
    const size_t dataEnd = complete ? n - 1 : std::min<size_t>(n, size_t{4} + r.count);
    if (dataEnd > 4)
        r.data.assign(bytes.begin() + 4, bytes.begin() + static_cast<std::ptrdiff_t>(dataEnd));
    r.checksum = complete ? bytes.back() : 0;
}

} // namespace

HexLine ReadHexLine(std::string_view line)
{
    HexLine read;
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
        read.fault = FailureKind::HexEmptyLine;
        return read;
    }
    if (line.front() != ':') {
        read.fault = FailureKind::HexNoColon;
        read.column = 1;
        read.found = line.front();
        return read;
    }
    // The pairs from column 2 on: count, address high and low, type, the
    // data, the checksum.
    std::vector<uint8_t> bytes;
    unsigned sum = 0;
    for (size_t pos = 1;; pos += 2) {
        // Digits are checked before the length, and a lone last character is checked too: ":G" is
        // a bad digit at column 2, while ":0" is cut short.
        for (size_t i = pos; i < pos + 2 && i < line.size(); ++i)
            if (HexDigit(line[i]) < 0) {
                read.fault = FailureKind::HexBadDigit;
                read.column = i + 1;
                read.found = line[i];
                read.bytes = bytes.size();
                TakeFields(read.record, bytes, false);
                return read;
            }
        if (pos + 2 > line.size()) {
            read.fault = FailureKind::HexCutShort;
            read.bytes = bytes.size();
            TakeFields(read.record, bytes, false);
            return read;
        }
        const auto value = static_cast<uint8_t>(HexDigit(line[pos]) * 16 + HexDigit(line[pos + 1]));
        bytes.push_back(value);
        // The 5 is the count, two address bytes, the type and the checksum. It must be set on the
        // first pair, as the comparison below dereferences it.
        if (bytes.size() == 1)
            read.wanted = static_cast<size_t>(value) + 5;
        if (bytes.size() == *read.wanted) {
            read.bytes = bytes.size();
            read.trailing = line.substr(pos + 2);
            for (size_t i = pos + 2; i < line.size(); ++i)
                if (HexDigit(line[i]) < 0) {
                    read.trailingBadColumn = i + 1;
                    break;
                }
            break;
        }
        // The checksum pair leaves the loop before this line, so the sum covers only the bytes
        // ahead of it.
        sum += value;
    }
    TakeFields(read.record, bytes, true);
    // The outer mask turns 100 into 00 when the sum's low byte is 0. For ":0100000041BE" the sum
    // is 42, which gives BE.
    read.expectedChecksum = static_cast<uint8_t>((0x100 - (sum & 0xFF)) & 0xFF);
    if (read.record.checksum != read.expectedChecksum)
        read.fault = FailureKind::HexBadChecksum;
    return read;
}

std::optional<Failure> HexLineFailure(const HexLine& read, const std::string& path, size_t lineNo)
{
    if (!read.fault)
        return std::nullopt;
    Failure f;
    f.kind = *read.fault;
    f.path = path;
    f.line = lineNo;
    switch (*read.fault) {
    case FailureKind::HexNoColon:
    case FailureKind::HexBadDigit:
        f.column = read.column;
        f.found = std::string(1, read.found);
        break;
    case FailureKind::HexCutShort:
        f.count = static_cast<int64_t>(read.bytes);
        // No count was read when the line ends too early, as with a bare colon, so expected stays
        // unset.
        if (read.wanted)
            f.expected = static_cast<int64_t>(*read.wanted);
        break;
    case FailureKind::HexBadChecksum:
        f.actual = read.record.checksum;
        f.expected = read.expectedChecksum;
        break;
    default: break;   // HexEmptyLine: the line says it all
    }
    return f;
}

} // namespace zandor
