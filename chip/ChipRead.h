#pragma once
#include "chip/ChipContext.h"
#include "chip/DevicePart.h"
#include "image/ByteMap.h"

namespace zandor {

// Reads the whole code memory into `out` (cleared first), 16 bytes a
// record in address order; after each record ui.progress(Stage::Read, bytes
// read, memory size) and a stop point, with the bytes of the records read
// so far in `out`. Ends with the closing sequence, also when it stops on an
// error.
void ReadChip(ChipContext& ctx, const DevicePart& part, ByteMap& out, CommandUi& ui);

} // namespace zandor
