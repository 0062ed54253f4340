#pragma once
// What programming and verification share as they walk the image's
// segments, in the order of the file, byte after byte: a stop point after
// every byte and every segment, ui.progress(stage, data bytes done, all of
// the image's) after each segment, and on the 20-pin chips the counter
// brought to each segment's start. What a byte does on the board is each
// walk's own (chip/ChipProgram.cpp, chip/ChipVerify.cpp); both loops are
// written out there, one frame from the port.
#include <cstdint>

namespace zandor {

// The 20-pin chips have an internal address counter that only moves
// forward, one address per counter step, and is 0 after the set-up. The
// walk keeps its own count of it and steps the chip forward to the start of
// each segment; a segment below the counter (records out of order, or
// overlapping) is reached by bringing the counter back to 0 with the set-up
// and stepping forward from there (going on forward would run it through
// millions of addresses first).
class AddressCounter {
public:
    struct Move {
        bool restart = false;   // the set-up again first: the counter goes back to 0
        uint32_t steps = 0;     // counter steps then, to the segment's start
    };
    // The way to a segment of `length` bytes at `start`; the byte steps of
    // the segment then move the counter on past its last byte. A segment
    // that starts where the counter stands gets no step.
    Move moveTo(uint32_t start, uint32_t length)
    {
        Move m;
        if (start < at_) {
            m.restart = true;
            at_ = 0;
        }
        m.steps = start - at_;
        at_ = start + length;
        return m;
    }

private:
    uint32_t at_ = 0;   // where the chip's counter stands
};

} // namespace zandor
