// Read Chip: reads the whole code memory, 16 bytes a record in address
// order, into a byte image. The same in zandor and zandor2.
#include "chip/ChipRead.h"

#include "chip/Sequences.h"

namespace zandor {

void ReadChip(ChipContext& ctx, const DevicePart& part, ByteMap& out, CommandUi& ui)
{
    Port& port = ctx.port;
    const ReadWaits& w = kReadOutWaits;
    constexpr uint16_t kMaxRecords = 256;

    const uint16_t memory = part.memory;
    uint16_t remaining = memory;   // 20-pin: bytes still to read
    out = ByteMap{};

    // The bytes whose reads went ahead and are not taken yet: a byte is
    // taken once more than port.readsAhead() reads stand unanswered (at
    // once on a parallel port), always in address order.
    uint16_t next = 0;    // the address of the next read
    uint16_t taken = 0;   // the address of the next byte to take
    auto takeBytes = [&](size_t keep) {
        for (; static_cast<size_t>(next - taken) > keep; ++taken) {
            const uint8_t raw = port.ReadAnswer();
            out.set(taken, part.is20Pin() ? ReverseBits(raw) : raw);   // 20-pin byte read 5
        }
    };

    StopPoint(port, ui);   // before the first access of the board
    ClosedAfter(port, [&] {
        port.SetControlDrive(0x07);
        if (part.is20Pin())
            ReadSetup20(port, w);

        for (uint16_t records = 0; records < kMaxRecords;) {
            ++records;
            bool over = false;
            for (int i = 0; i < 16; ++i) {
                BytePrefix(port, w);
                if (part.is20Pin()) {
                    // The byte prefix of the first byte after the memory is
                    // given before the read is found to be over (the 4051
                    // ends at the record bound first and gets no such prefix).
                    if (remaining == 0) {
                        over = true;
                        break;
                    }
                    --remaining;
                    ReadByte20Ahead(port, w);                  // 20-pin byte read 1 to 4
                    ReadCounterStep(port, w);                  // 6
                } else {
                    // The address is held at 0x0FFF once it is reached.
                    ReadAddress40(port, w, next < 0x0FFF ? next : 0x0FFF);   // 40-pin byte read 1 to 12
                    ReadByte40Ahead(port, w);                  // 13 to 17
                }
                ++next;
                takeBytes(port.readsAhead());
            }
            if (over)
                break;   // the record begun after the memory's end has no bytes
            ui.progress(Stage::Read, static_cast<uint32_t>(records) * 16, memory);
            StopPoint(port, ui);
        }
        takeBytes(0);
    });
}

} // namespace zandor
