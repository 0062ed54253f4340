// Read Chip: reads the whole code memory and writes it into the image text
// as Intel HEX, 16 bytes a record in address order, then the end record.
// The same in zandor and zandor2.
#include "chip/ChipRead.h"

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

    StopPoint(port, ui);   // before the first access of the board
    ClosedAfter(port, st, [&] {
        port.SetControlDrive(0x07);
        if (part.is20Pin())
            ReadSetup20(port, w);

        bool over = false;
        while (!over && records < kMaxRecords) {
            ++records;
            st.Checksum = st.Checksum - st.AddrLow - st.AddrHigh;
            const std::string address = Hex2(st.AddrHigh) + Hex2(st.AddrLow);
            std::string data;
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
                    const uint8_t raw = ReadByte20(port, w);   // 20-pin byte read 1 to 4
                    st.DataByte = ReverseBits(raw);            // 5
                    ReadCounterStep(port, w);                  // 6
                } else {
                    ReadAddress40(port, w, st);                // 40-pin byte read 1 to 12
                    st.DataByte = ReadByte40(port, w);         // 13 to 17
                }
                AdvanceReadAddress(st);
                st.Checksum = st.Checksum - st.DataByte;
                data += Hex2(st.DataByte);
            }
            if (over)
                break;   // the record begun last is not written
            // 0xFFF0 less the address bytes and the data bytes: the low 8
            // bits are the Intel HEX checksum of the record (count 0x10,
            // type 00).
            image.appendLine(":10" + address + "00" + data + Hex2(static_cast<unsigned>(st.Checksum) & 0xFF));
            st.Checksum = 0xFFF0;
            ui.progress(Stage::Read, static_cast<uint32_t>(records) * 16, memory);
            StopPoint(port, ui);
        }
        image.appendLine(":00000001FF");
    });
}

} // namespace zandor
