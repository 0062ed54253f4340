// The record walk's reading of the image text. The record in hand is always
// the first line of the text; its pairs are read from character 1 on, and
// the line is removed once it is done.
#include "chip/WalkPlan.h"

#include "base/Errors.h"

#include <cstdio>

namespace zandor {

bool TextRecords::next(ChipState& st, bool& carriesCode)
{
    image_.TextPos = 0;
    type_ = -1;
    image_.readPair();                                  // the length
    if (image_.HexToken == "$00") {
        image_.readPair();
        // Only the first two pairs decide: "00" "00" is an end line,
        // whatever follows on it and after it.
        if (image_.HexToken == "$00")
            return false;
        // A length of 00 with an address high byte other than 00: a record
        // without bytes. Its fields are not read (the length stays 0, not
        // the pair after it), nothing goes to the board, and the walk goes
        // on with the next line.
        carriesCode = false;
        return true;
    }
    const int length = image_.convertPair();
    st.RecordLength = static_cast<uint16_t>(length);
    st.AddrHigh = static_cast<uint16_t>(image_.readValue());
    st.AddrLow = static_cast<uint16_t>(image_.readValue());
    // The record type is read before anything goes to the board for this
    // line: only data records (type 00) carry code. Extended address records
    // (02, 04) and start addresses (03, 05) are passed over, so they neither
    // program nor compare their address fields as bytes. A length that
    // converts to 0 (only a one-digit pair at the very end of the text can)
    // carries no byte either.
    type_ = image_.readValue();
    carriesCode = type_ == 0 && length != 0;
    return true;
}

uint8_t TextRecords::nextByte()
{
    return static_cast<uint8_t>(image_.readValue());
}

bool PlannedRecords::next(ChipState& st, bool& carriesCode)
{
    if (record_ >= plan_.records.size())
        return false;
    const PlannedRecord& r = plan_.records[record_];
    if (r.headerRead) {
        st.RecordLength = r.length;
        st.AddrHigh = r.addrHigh;
        st.AddrLow = r.addrLow;
    }
    carriesCode = r.carriesCode;
    byte_ = 0;
    return true;
}

uint8_t PlannedRecords::nextByte()
{
    const std::vector<uint8_t>& bytes = plan_.records[record_].bytes;
    // The walk takes exactly the record's length of bytes; the plan holds them.
    return byte_ < bytes.size() ? bytes[byte_++] : 0xFF;
}

void PlannedRecords::lineDone()
{
    ++record_;
    if (view_)
        view_->removeFirstLine();
}

WalkPlan PlanWalk(const ImageText& text)
{
    WalkPlan plan;
    plan.lines.assign(text.lines().begin(), text.lines().end());
    ImageText copy = text;
    TextRecords source(copy);
    ChipState st;
    for (size_t line = 0;; ++line) {
        PlannedRecord r;
        r.line = line;
        st.RecordLength = 0xFFFF;   // tells whether the header was read
        if (!source.next(st, r.carriesCode))
            break;
        r.headerRead = st.RecordLength != 0xFFFF || r.carriesCode;
        if (r.headerRead) {
            r.length = st.RecordLength;
            r.addrHigh = st.AddrHigh;
            r.addrLow = st.AddrLow;
            r.type = source.type();
        }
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
                r.bytes.push_back(source.nextByte());
            plan.byteTotal += r.length;
        }
        source.lineDone();
        plan.records.push_back(std::move(r));
    }
    return plan;
}

std::string AddressRefusal(const WalkPlan& plan, const ChipIdentity& chip)
{
    char text[200];
    for (const PlannedRecord& r : plan.records) {
        if ((r.type == 2 || r.type == 4) && r.length != 2) {
            std::snprintf(text, sizeof text,
                          "Line %zu: an extended address record (type %02d) must hold 2 data bytes, this one holds "
                          "%u; nothing was sent to the chip.",
                          r.line + 1, r.type, static_cast<unsigned>(r.length));
            return text;
        }
        if ((r.type == 2 || r.type == 4) && r.base != 0) {
            std::snprintf(text, sizeof text,
                          "Line %zu: an extended address record (type %02d) with a base other than 0 moves the data "
                          "after it to addresses the %s does not have; nothing was sent to the chip.",
                          r.line + 1, r.type, std::string(chip.name).c_str());
            return text;
        }
        if (!r.carriesCode)
            continue;
        const uint32_t first = (static_cast<uint32_t>(r.addrHigh) << 8) + r.addrLow;
        const uint32_t last = first + r.length - 1;
        if (last >= chip.memory) {
            const uint32_t beyond = first >= chip.memory ? first : static_cast<uint32_t>(chip.memory);
            std::snprintf(text, sizeof text,
                          "Line %zu: address %04X is beyond the %u bytes of the %s (0000 to %04X); nothing was sent "
                          "to the chip.",
                          r.line + 1, static_cast<unsigned>(beyond), static_cast<unsigned>(chip.memory),
                          std::string(chip.name).c_str(), static_cast<unsigned>(chip.memory - 1));
            return text;
        }
    }
    return "";
}

} // namespace zandor
