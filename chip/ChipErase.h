#pragma once
#include "chip/ChipContext.h"
#include "chip/DevicePart.h"

namespace zandor {

// Clear Chip: the opening sequence, the erase of `part`'s family, the
// closing sequence. Nothing is read back.
void EraseChip(ChipContext& ctx, const DevicePart& part);

} // namespace zandor
