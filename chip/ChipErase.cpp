// Clear Chip: the opening sequence, the erase of the chip's family, the
// closing sequence. Nothing is read back; the same in zandor and zandor2.
#include "chip/ChipErase.h"

#include "chip/Sequences.h"

namespace zandor {

namespace {

// The type's byte (0x40 for the 12 V variant, 0xC0 for the 5 V variant) on
// the 0x05 strobe. Step 5 sets the direction bit and SetControl carries it
// through steps 7 and 9, so the register holds 0x2B in its low six bits for
// the 12 ms; step 11 clears it again.
void Erase40(Port& port, uint8_t eraseByte)
{
    port.WriteData(eraseByte);   // 1
    port.Delay(1);               // 2
    port.SetControl(0x05);       // 3
    port.Delay(1);               // 4
    port.SetControl(0x27);       // 5
    port.Delay(4);               // 6
    port.SetControl(0x23);       // 7
    port.Delay(20);              // 8
    port.SetControl(0x0B);       // 9
    port.Sleep(12);              // 10
    port.SetControlDrive(0x07);  // 11
}

} // namespace

void EraseChip(ChipContext& ctx, const DevicePart& part)
{
    OpeningSequence(ctx.port);
    if (part.is20Pin())
        ModePulse20(ctx.port, 0x40, SleepOf(15));   // 0x0B held for 15 ms
    else
        Erase40(ctx.port, part.eraseByte);
    ClosingSequence(ctx.port);
}

} // namespace zandor
