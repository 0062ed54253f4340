#pragma once
#include <cstdint>

#include "chip/ChipContext.h"
#include "chip/DevicePart.h"
#include "chip/WalkPlan.h"

namespace zandor {

// Write Chip over the records of a checked walk plan: the opening sequence,
// the 20-pin set-up, the walk of the records (every data byte programmed as
// it comes), the closing sequence, also when the run stops on an error.
// Records of a type other than 00 carry no code and are passed over, as is
// a line of length 00 that is no end line; a 20-pin record below the chip's
// counter gets the set-up again. Nothing can stop it half way but a stop
// request or an error of the port. `view`, when given, loses its first line
// for each record done; ui.progress(Stage::Write, ...) after each record.
void ProgramPlan(ChipContext& ctx, const DevicePart& part, const WalkPlan& plan, ImageText* view, CommandUi& ui);

} // namespace zandor
