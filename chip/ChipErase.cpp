// Clear Chip: the opening sequence, the erase of the chip's family, the
// closing sequence. Nothing is read back; the same in zandor and zandor2.
#include "chip/ChipErase.h"

#include "chip/Sequences.h"

namespace zandor {

void EraseChip(ChipContext& ctx, const DevicePart& part)
{
    OpeningSequence(ctx.port);
    part.steps->erase(ctx.port, part);
    ClosingSequence(ctx.port);
}

} // namespace zandor
