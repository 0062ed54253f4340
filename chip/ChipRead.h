#pragma once
#include "chip/ChipContext.h"
#include "chip/DevicePart.h"
#include "image/ImageText.h"

namespace zandor {

// Reads the whole code memory into `image` (cleared first) as Intel HEX
// records of 16 bytes plus the end record; the lines are appended one per
// finished record, each followed by ui.progress(Stage::Read, bytes read,
// memory size) and a stop point. Ends with the closing sequence, also when
// it stops on an error.
void ReadChip(ChipContext& ctx, const DevicePart& part, ImageText& image, CommandUi& ui);

} // namespace zandor
