// Read Chip: reads the whole code memory, 16 bytes a record in address
// order, into a byte image. The same in zandor and zandor2.
#include "chip/ChipRead.h"

#include "chip/ChipFamily.h"
#include "chip/Sequences.h"

namespace zandor {

void ReadChip(ChipContext& ctx, const DevicePart& part, ByteMap& out, CommandUi& ui)
{
    Port& port = ctx.port;
    const ChipFamily& family = *part.steps;
    const ReadWaits& w = kReadOutWaits;
    constexpr uint16_t kMaxRecords = 256;

    const uint16_t memory = part.memory;
    out = ByteMap{};

    // The bytes whose reads went ahead and are not taken yet: a byte is
    // taken once more than port.readsAhead() reads stand unanswered (at
    // once on a parallel port), always in address order.
    uint16_t next = 0;    // the address of the next read
    uint16_t taken = 0;   // the address of the next byte to take
    auto takeBytes = [&](size_t keep) {
        for (; static_cast<size_t>(next - taken) > keep; ++taken) {
            const uint8_t raw = port.ReadAnswer();
            out.set(taken, family.fromLines(raw));
        }
    };

    StopPoint(port, ui);   // before the first access of the board
    const ClosingAtEnd closing(port);
    port.SetControlDrive(0x07);
    family.readSetUp(port, w, family.readCodeMode);

    for (uint16_t records = 0; records < kMaxRecords;) {
        ++records;
        bool over = false;
        for (int i = 0; i < 16; ++i) {
            BytePrefix(port, w);
            // The byte prefix of the first byte after the memory is
            // given before the read is found to be over (the 40-pin
            // types and the 4051 end at the record bound first and get
            // no such prefix).
            if (next == memory) {
                over = true;
                break;
            }
            family.readByteAhead(port, w, next, family.readCodeMode, false);
            family.readStep(port, w, family.readCodeMode);
            ++next;
            takeBytes(port.readsAhead());
        }
        if (over)
            break;   // the record begun after the memory's end has no bytes
        ui.progress(Stage::Read, static_cast<uint32_t>(records) * 16, memory);
        StopPoint(port, ui);
    }
    takeBytes(0);
}

} // namespace zandor
