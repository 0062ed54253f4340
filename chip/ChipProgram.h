#pragma once
#include <cstdint>

#include "chip/ChipContext.h"
#include "chip/DevicePart.h"
#include "image/ByteSegments.h"

namespace zandor {

// Write Chip over the segments of a checked image: the opening sequence,
// the 20-pin set-up, the walk of the segments (every byte programmed as it
// comes), the closing sequence, also when the run stops on an error. An
// empty segment (a record without code) sends nothing; a 20-pin segment
// below the chip's counter gets the set-up again. Nothing can stop it half
// way but a stop request or an error of the port. ui.progress(Stage::Write,
// ...) after each segment.
void ProgramPlan(ChipContext& ctx, const DevicePart& part, const ByteSegments& image, CommandUi& ui);

} // namespace zandor
