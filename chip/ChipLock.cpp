// Lock Chip: each ticked lock bit gets a sequence of its own, in the order
// 1, 2, 3, each after steps 1 to 9 of the opening sequence; one closing
// sequence ends the run. Nothing is read back; the same in zandor and zandor2.
#include "chip/ChipLock.h"

#include "chip/Sequences.h"

namespace zandor {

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
        part.steps->lockBit(port, part, i);
    }
    ClosingSequence(port);
    return sent;
}

} // namespace zandor
