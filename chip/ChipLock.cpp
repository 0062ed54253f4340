// Lock Chip: each ticked lock bit gets a sequence of its own, in the order
// 1, 2, 3, each after steps 1 to 9 of the opening sequence; one closing
// sequence ends the run. Nothing is read back; the same in zandor and zandor2.
#include "chip/ChipLock.h"

#include "chip/Sequences.h"

namespace zandor {

namespace {

// 40-pin bits 1 and 2: the bit's byte on the 0x05 strobe; 1 ms later
// control value 0x0F is held for one delay unit.
void Lock40(Port& port, uint8_t bitByte)
{
    port.WriteData(bitByte);     // 1
    port.Delay(1);               // 2
    port.SetControl(0x05);       // 3
    port.Delay(1);               // 4
    port.SetControl(0x07);       // 5
    port.Sleep(1);               // 6
    port.SetControl(0x0F);       // 7
    const int64_t on = port.clockNs();
    port.Delay(1);               // 8
    HoldPulseMinimum(port, on);
    port.SetControl(0x07);       // 9
}

// 40-pin bit 3. Step 7 sets the direction bit and SetControl carries it, so
// the register holds 0x27, 0x23, 0x2B and 0x27 in its low six bits at steps
// 7, 9, 11 and 13; the closing sequence's SetControlDrive clears it.
void LockBit3(Port& port, uint8_t bitByte)
{
    port.WriteData(bitByte);     // 1
    port.Delay(1);               // 2
    port.SetControl(0x05);       // 3
    port.Delay(1);               // 4
    port.SetControl(0x07);       // 5
    port.Delay(1);               // 6
    port.SetControl(0x27);       // 7
    port.Delay(4);               // 8
    port.SetControl(0x23);       // 9
    port.Sleep(1);               // 10
    port.SetControl(0x0B);       // 11
    const int64_t on = port.clockNs();
    port.Delay(1);               // 12
    HoldPulseMinimum(port, on);
    port.SetControl(0x07);       // 13
}

} // namespace

LockBits LockChip(ChipContext& ctx, const DevicePart& part, bool bit1, bool bit2, bool bit3)
{
    Port& port = ctx.port;
    LockBits sent;
    sent.bit[0] = bit1;
    sent.bit[1] = bit2;
    sent.bit[2] = bit3 && part.hasLockBit3;

    port.SetControlDrive(0x07);
    for (size_t i = 0; i < 3; ++i) {
        if (!sent.bit[i])
            continue;
        OpeningSteps1to9(port);
        if (i == 2)
            LockBit3(port, part.lockBytes[2]);
        else if (part.is20Pin())
            ModePulse20(port, part.lockBytes[i], DelayOf(1));
        else
            Lock40(port, part.lockBytes[i]);
    }
    ClosingSequence(port);
    return sent;
}

} // namespace zandor
