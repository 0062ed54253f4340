#pragma once
// The walk that programming and verification share: record after record of
// the checked plan, byte after byte, with the 20-pin counter brought to each
// record and a stop point after every byte and every record. What happens on
// the board for a byte is the command's (its Steps).
#include <cstdint>

#include "chip/ChipContext.h"
#include "chip/DevicePart.h"
#include "chip/WalkPlan.h"
#include "image/ImageText.h"

namespace zandor {

struct WalkEnd {
    bool endLine = false;     // the walk reached the end line
    uint16_t bytesLeft = 0;   // bytes of the record in hand not compared when a No ended it
};

// Walks the records of `plan` until the end line or until steps.byte
// returns false. Steps gives:
//   counterStep()     20-pin: one step of the chip's address counter;
//   counterRestart()  20-pin: the set-up again, which brings the counter to 0;
//   recordStart()     before the first byte of each record that carries code;
//   byte(address, value, left)  one byte (`left` of its record follow it);
//                     false ends the walk there (a No at a differing byte).
// After each record its line leaves `view` (when given), then
// ui.progress(stage, data bytes done, all of the plan's) and a stop point.
//
// The 20-pin chips have an internal address counter that only moves
// forward, one address per counter step, and is 0 after the set-up. The walk
// keeps its own count of it and steps the chip forward to the start of each
// record; a record below the counter (records out of order, or overlapping)
// is reached by bringing the counter back to 0 with the set-up and stepping
// forward from there (going on forward would run it through millions of
// addresses first).
template <class Steps>
WalkEnd WalkRecords(ChipContext& ctx, const DevicePart& part, const WalkPlan& plan, ImageText* view, Steps& steps,
                    CommandUi& ui, Stage stage)
{
    uint32_t done = 0;
    uint32_t counter = 0;   // 20-pin: where the chip's counter stands
    for (const PlannedRecord& r : plan.records) {
        if (r.carriesCode) {
            const uint32_t start = r.start();
            const auto length = static_cast<uint16_t>(r.bytes.size());
            if (part.steps->hasCounter) {
                if (start < counter) {
                    steps.counterRestart();
                    counter = 0;
                }
                // A record that starts where the counter stands gets no step.
                for (; counter != start; ++counter)
                    steps.counterStep();
                // The byte steps give one counter step per byte.
                counter += length;
            }
            steps.recordStart();
            for (uint16_t i = 0; i < length; ++i) {
                const auto left = static_cast<uint16_t>(length - i - 1);
                if (!steps.byte(static_cast<uint16_t>(start + i), r.bytes[i], left))
                    return WalkEnd{false, left};
                StopPoint(ctx.port, ui);   // after the byte's waits: never inside a pulse
            }
            done += length;
            if (stage == Stage::Write && ctx.holding) {
                ctx.holding->bytesDone = done;
                ctx.holding->lastAddress = static_cast<uint16_t>(start + length - 1);
            }
        }
        if (view)
            view->removeFirstLine();
        ui.progress(stage, done, plan.byteTotal);
        StopPoint(ctx.port, ui);
    }
    return WalkEnd{true, 0};
}

} // namespace zandor
