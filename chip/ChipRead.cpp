// Read Chip: reads the whole code memory and writes it into the image text
// as Intel HEX, 16 bytes a record in address order, then the end record.
// The same in zandor and zandor2.
#include "chip/ChipRead.h"

#include <deque>

#include "chip/Sequences.h"

namespace zandor {

namespace {

// The next address, held at 0x0FFF once it is reached.
void AdvanceReadAddress(ChipState& st)
{
    if (st.AddrLow == 0xFF && st.AddrHigh == 0x0F)
        return;
    st.AddrLow = static_cast<uint16_t>(st.AddrLow + 1);
    if (st.AddrLow == 256) {
        st.AddrLow = 0;
        st.AddrHigh = static_cast<uint16_t>(st.AddrHigh + 1);
    }
}

} // namespace

void ReadChip(ChipContext& ctx, const DevicePart& part, ImageText& image, CommandUi& ui)
{
    Port& port = ctx.port;
    ChipState& st = ctx.state;
    const ReadWaits& w = kReadOutWaits;
    constexpr uint16_t kMaxRecords = 256;

    const uint16_t memory = part.memory;
    uint16_t remaining = memory;    // 20-pin: bytes still to read
    st.Checksum = 0xFFF0;
    image.clear();
    st.AddrLow = 0;
    st.AddrHigh = 0;
    uint16_t records = 0;

    // The records whose reads went ahead and are not written yet, oldest
    // first; a byte is taken once more than port.readsAhead() reads stand
    // unanswered (at once on a parallel port), always in address order.
    struct Record {
        uint16_t addrLow, addrHigh;
        std::string address;
        std::string data;             // the bytes taken so far
    };
    std::deque<Record> open;
    size_t unanswered = 0;
    auto takeBytes = [&](size_t keep) {
        while (unanswered > keep) {
            Record& r = open.front();
            if (r.data.empty())
                st.Checksum = st.Checksum - r.addrLow - r.addrHigh;
            const uint8_t raw = port.ReadAnswer();
            --unanswered;
            st.DataByte = part.is20Pin() ? ReverseBits(raw) : raw;   // 20-pin byte read 5
            st.Checksum = st.Checksum - st.DataByte;
            r.data += Hex2(st.DataByte);
            if (r.data.size() == 32) {
                // 0xFFF0 less the address bytes and the data bytes: the low
                // 8 bits are the Intel HEX checksum of the record (count
                // 0x10, type 00).
                image.appendLine(":10" + r.address + "00" + r.data + Hex2(static_cast<unsigned>(st.Checksum) & 0xFF));
                st.Checksum = 0xFFF0;
                open.pop_front();
            }
        }
    };

    StopPoint(port, ui);   // before the first access of the board
    ClosedAfter(port, st, [&] {
        port.SetControlDrive(0x07);
        if (part.is20Pin())
            ReadSetup20(port, w);

        bool over = false;
        while (!over && records < kMaxRecords) {
            ++records;
            open.push_back({st.AddrLow, st.AddrHigh, Hex2(st.AddrHigh) + Hex2(st.AddrLow), {}});
            for (int i = 0; i < 16; ++i) {
                BytePrefix(port, w);
                if (part.is20Pin()) {
                    // The byte prefix of the first byte after the memory is
                    // given before the read is found to be over (the 4051 ends
                    // at the record bound first and gets no such prefix).
                    if (remaining == 0) {
                        over = true;
                        break;
                    }
                    --remaining;
                    ReadByte20Ahead(port, w);                  // 20-pin byte read 1 to 4
                    ReadCounterStep(port, w);                  // 6
                } else {
                    ReadAddress40(port, w, st);                // 40-pin byte read 1 to 12
                    ReadByte40Ahead(port, w);                  // 13 to 17
                }
                ++unanswered;
                AdvanceReadAddress(st);
                takeBytes(port.readsAhead());
            }
            if (over)
                break;   // the record begun last is not written
            ui.progress(Stage::Read, static_cast<uint32_t>(records) * 16, memory);
            StopPoint(port, ui);
        }
        takeBytes(0);
        if (!open.empty())   // the record begun after the memory's end
            st.Checksum = st.Checksum - open.front().addrLow - open.front().addrHigh;
        image.appendLine(":00000001FF");
    });
}

} // namespace zandor
