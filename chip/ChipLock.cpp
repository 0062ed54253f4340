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

LockResult LockChip(ChipContext& ctx, const DevicePart& part, bool bit1, bool bit2, bool bit3)
{
    Port& port = ctx.port;
    bit3 = bit3 && part.hasLockBit3;
    std::string text1, text2, text3;

    port.SetControlDrive(0x07);
    if (bit1) {
        OpeningSteps1to9(port);
        if (part.is20Pin())
            ModePulse20(port, part.lockBytes[0], DelayOf(1));
        else
            Lock40(port, part.lockBytes[0]);
        text1 = "1";
    }
    if (bit2) {
        OpeningSteps1to9(port);
        if (part.is20Pin())
            ModePulse20(port, part.lockBytes[1], DelayOf(1));
        else
            Lock40(port, part.lockBytes[1]);
        text2 = "2";
    }
    if (bit3) {
        OpeningSteps1to9(port);
        LockBit3(port, part.lockBytes[2]);
        text3 = "3";
    }
    ClosingSequence(port);

    LockResult result;
    result.anyBit = bit1 || bit2 || bit3;
    if (result.anyBit)
        result.message = "Lock Bit " + text1 + " " + text2 + " " + text3 + " burn successful.";
    return result;
}

} // namespace zandor
