#pragma once
#include "chip/ChipContext.h"
#include "chip/DevicePart.h"

namespace zandor {

// The lock bits that went out to the chip, bits 1, 2 and 3.
struct LockBits {
    bool bit[3] = {false, false, false};
    bool any() const { return bit[0] || bit[1] || bit[2]; }
};

// Lock bits: SetControlDrive 0x07, the ticked bits in the order 1, 2, 3,
// the closing sequence. A tick for bit 3 counts only on the types that have
// it (the window's box may be hidden but still ticked after a change of
// type). Returns the bits that went out.
LockBits LockChip(ChipContext& ctx, const DevicePart& part, bool bit1, bool bit2, bool bit3);

} // namespace zandor
