#pragma once
#include <string>

#include "chip/ChipContext.h"
#include "chip/DevicePart.h"

namespace zandor {

struct LockResult {
    bool anyBit = false;
    std::string message;   // "Lock Bit 1 2  burn successful." style
};

// Lock bits: SetControlDrive 0x07, the ticked bits in the order 1, 2, 3,
// the closing sequence. A tick for bit 3 counts only on the types that have
// it (the window's box may be hidden but still ticked after a change of
// type). The message is "" when no bit was ticked.
LockResult LockChip(ChipContext& ctx, const DevicePart& part, bool bit1, bool bit2, bool bit3);

} // namespace zandor
