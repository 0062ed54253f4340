#pragma once
#include <cstdint>

#include "chip/ChipContext.h"
#include "chip/DevicePart.h"
#include "image/ByteSegments.h"

namespace zandor {

// Verify Chip over the segments of a checked image: the 20-pin read
// set-up, the walk of the segments (each byte compared with the chip's
// byte at its address, read the way the read-out reads, with the waits of
// the program's timing profile), the closing sequence. Sets
// state.VerifyFailed at a differing byte (clearing it after the closing
// message is the caller's) and asks ui.mismatch: a No ends the walk at once.
// Returns the data bytes of the record in hand still to compare when the
// walk ended (0 after the end line, or after a No at a record's last byte).
// On an error the closing sequence runs and the error goes on.
// ui.progress(Stage::Verify, ...) after each segment.
int64_t VerifyPlan(ChipContext& ctx, const DevicePart& part, const ByteSegments& image, CommandUi& ui);

} // namespace zandor
