// The record walk's reading of the image text, done once before the board
// is touched. The record in hand is always the first line of the text; its
// pairs are read from character 1 on, and the line is removed once it is
// done.
#include "chip/WalkPlan.h"


namespace zandor {

WalkPlan PlanWalk(const ImageText& text)
{
    WalkPlan plan;
    ImageText copy = text;
    for (size_t line = 0;; ++line) {
        PlannedRecord r;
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
            plan.records.push_back(std::move(r));
            copy.removeFirstLine();
            continue;
        }
        r.headerRead = true;
        r.length = static_cast<uint16_t>(copy.convertPair());
        r.addrHigh = static_cast<uint16_t>(copy.readValue());
        r.addrLow = static_cast<uint16_t>(copy.readValue());
        // Only data records (type 00) carry code. Extended address records
        // (02, 04) and start addresses (03, 05) are passed over, so they
        // neither program nor compare their address fields as bytes. A
        // length that converts to 0 (only a one-digit pair at the very end
        // of the text can) carries no byte either.
        r.type = copy.readValue();
        r.carriesCode = r.type == 0 && r.length != 0;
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
        if (r.carriesCode) {
            r.bytes.reserve(r.length);
            for (uint16_t i = 0; i < r.length; ++i)
                r.bytes.push_back(static_cast<uint8_t>(copy.readValue()));
            plan.byteTotal += r.length;
        }
        copy.removeFirstLine();
        plan.records.push_back(std::move(r));
    }
    return plan;
}

ByteMap PlanBytes(const WalkPlan& plan)
{
    ByteMap bytes;
    for (const auto& r : plan.records)
        if (r.carriesCode)
            for (size_t i = 0; i < r.bytes.size(); ++i)
                bytes.set(static_cast<uint32_t>(r.start() + i), r.bytes[i]);
    return bytes;
}

WalkPlan PlanOfBytes(const ByteMap& bytes)
{
    WalkPlan plan;
    bytes.forEachRecord(16, [&](uint32_t start, std::span<const uint8_t> data) {
        PlannedRecord r;
        r.line = plan.records.size();
        r.headerRead = r.carriesCode = true;
        r.length = static_cast<uint16_t>(data.size());
        r.addrHigh = static_cast<uint16_t>(start >> 8);
        r.addrLow = static_cast<uint16_t>(start & 0xFF);
        r.type = 0;
        r.bytes.assign(data.begin(), data.end());
        plan.byteTotal += r.length;
        plan.records.push_back(std::move(r));
    });
    return plan;
}

AddressFault FindAddressFault(const WalkPlan& plan, const ChipIdentity& chip)
{
    for (const PlannedRecord& r : plan.records) {
        const bool base = r.type == 2 || r.type == 4;
        if (base && r.length != 2)
            return {AddressFault::BaseCount, r.line, r.type, r.length, 0};
        if (base && r.base != 0)
            return {AddressFault::BaseNotZero, r.line, r.type, r.length, 0};
        if (!r.carriesCode)
            continue;
        const uint32_t first = r.start();
        const uint32_t last = first + r.length - 1;
        if (last >= chip.memory)
            return {AddressFault::BeyondMemory, r.line, r.type, r.length,
                    first >= chip.memory ? first : static_cast<uint32_t>(chip.memory)};
    }
    return {};
}

} // namespace zandor
