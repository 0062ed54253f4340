// The record walk's reading of the image text. The record in hand is always
// the first line of the text; its pairs are read from character 1 on, and
// the line is removed once it is done.
#include "image/HexWalk.h"

#include <cstdint>

namespace zandor {

HexWalk WalkHexText(const ImageText& text)
{
    HexWalk walk;
    ImageText copy = text;
    for (size_t line = 0;; ++line) {
        HexRecord r;
        ByteSegment segment;
        r.line = line;
        copy.TextPos = 0;
        copy.readPair();                                // the length
        if (copy.HexToken == "$00") {
            copy.readPair();
            // Only the first two pairs decide: "00" "00" is an end line,
            // whatever follows on it and after it.
            if (copy.HexToken == "$00")
                break;
            // A length of 00 with an address high byte other than 00: a
            // record without bytes. Its fields are not read, nothing goes to
            // the board, and the walk goes on with the next line.
            walk.records.push_back(r);
            walk.bytes.segments.push_back(std::move(segment));
            copy.removeFirstLine();
            continue;
        }
        r.length = static_cast<uint16_t>(copy.convertPair());
        const auto addrHigh = static_cast<uint32_t>(copy.readValue());
        const auto addrLow = static_cast<uint32_t>(copy.readValue());
        segment.start = (addrHigh << 8) + addrLow;
        // Only data records (type 00) carry code. Extended address records
        // (02, 04) and start addresses (03, 05) are passed over, so they
        // neither program nor compare their address fields as bytes. A
        // length that converts to 0 (only a one-digit pair at the very end
        // of the text can) carries no byte either.
        r.type = copy.readValue();
        if (r.type == 2 || r.type == 4) {
            // The walk passes these lines over; their base is read here
            // only to see where the data after them belongs. A base is two
            // bytes: a record with another count is malformed (-1).
            if (r.length != 2)
                r.base = -1;
            for (uint16_t i = 0; i < 2 && r.base >= 0; ++i) {
                copy.readPair();
                const auto v = ImageText::PairValue(copy.HexToken);
                r.base = v ? r.base * 256 + *v : -1;
            }
        }
        if (r.type == 0 && r.length != 0) {
            segment.bytes.reserve(r.length);
            for (uint16_t i = 0; i < r.length; ++i)
                segment.bytes.push_back(static_cast<uint8_t>(copy.readValue()));
            walk.bytes.byteTotal += r.length;
        }
        copy.removeFirstLine();
        walk.records.push_back(r);
        walk.bytes.segments.push_back(std::move(segment));
    }
    return walk;
}

AddressFault FindAddressFault(const HexWalk& walk, uint32_t memory)
{
    for (size_t i = 0; i < walk.records.size(); ++i) {
        const HexRecord& r = walk.records[i];
        const ByteSegment& s = walk.bytes.segments[i];
        const bool base = r.type == 2 || r.type == 4;
        if (base && r.length != 2)
            return {AddressFault::BaseCount, r.line, r.type, r.length, 0};
        if (base && r.base != 0)
            return {AddressFault::BaseNotZero, r.line, r.type, r.length, 0};
        if (s.bytes.empty())
            continue;
        const uint32_t first = s.start;
        const uint32_t last = first + r.length - 1;
        if (last >= memory)
            return {AddressFault::BeyondMemory, r.line, r.type, r.length, first >= memory ? first : memory};
    }
    return {};
}

AddressRepeats FindAddressRepeats(const HexWalk& walk)
{
    // A record starts at most at FFFF and holds at most 255 bytes; the
    // address check refuses what lies beyond the chip afterwards.
    constexpr size_t kSpan = 0x10000 + 0x100;
    constexpr size_t kNone = SIZE_MAX;
    std::vector<size_t> recordOf(kSpan, kNone);   // the record that first gave each address
    AddressRepeats found;
    for (size_t i = 0; i < walk.records.size(); ++i) {
        const ByteSegment& s = walk.bytes.segments[i];
        for (size_t k = 0; k < s.bytes.size(); ++k) {
            const size_t a = s.start + k;
            if (a >= kSpan)
                break;
            if (recordOf[a] == kNone) {
                recordOf[a] = i;
                ++found.distinct;
                continue;
            }
            const ByteSegment& before = walk.bytes.segments[recordOf[a]];
            const uint8_t was = before.bytes[a - before.start];
            const bool differs = was != s.bytes[k];
            if (differs || found.sameValue == 0)
                found.first = {static_cast<uint32_t>(a), walk.records[recordOf[a]].line, walk.records[i].line, was,
                               s.bytes[k]};
            if (differs) {
                found.conflict = true;
                return found;
            }
            ++found.sameValue;
        }
    }
    return found;
}

} // namespace zandor
