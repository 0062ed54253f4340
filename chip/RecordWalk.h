#pragma once
// The record walk that programming and verification share: how a line of
// the image text is read, which lines carry code, how the 20-pin counter is
// brought to a record, and when the walk ends.
#include <cstdint>
#include <functional>

#include "chip/ChipCommands.h"

namespace zandor {

// What a walk does on the board for one record.
struct RecordSteps {
    std::function<void()> counterStep;     // 20-pin: one step of the chip's address counter
    std::function<void()> counterRestart;  // 20-pin: the set-up again, bringing the counter to 0
    // The record's bytes (length >= 1; AddrHigh/AddrLow hold its address).
    // Returns false when the walk is to stop here (a No at a differing byte).
    std::function<bool(uint16_t length)> bytes;
};

enum class WalkEnd { EndLine, Stopped };

// Walks the records of `image` from its first line until an end line or
// until steps.bytes returns false. Each line that is done is removed, and
// hooks.progress hears the data bytes done so far and `total`. Throws
// ConversionError when a pair that has to be a number is none.
WalkEnd WalkRecords(ChipState& st, const DevicePart& part, ImageText& image, const RecordSteps& steps,
                    const WalkHooks& hooks, uint32_t total);

// The counter copy one address on: CounterLow runs 0 to 255 and carries
// into CounterHigh.
void RaiseCounterCopy(ChipState& st);

// 20-pin: steps the chip's counter to the record at AddrHigh/AddrLow and
// counts the record's `length` bytes into the copy in advance (the byte
// loop gives one counter step per byte).
void PositionCounter(ChipState& st, uint16_t length, const RecordSteps& steps);

// The runs behind ProgramImage and VerifyImage, with the progress total
// given. The dry runs use them too.
void RunProgram(ChipContext& ctx, const DevicePart& part, ImageText& image, const WalkHooks& hooks, uint32_t total);
int64_t RunVerify(ChipContext& ctx, const DevicePart& part, ImageText& image, const WalkHooks& hooks, uint32_t total);

// The data bytes the walk of `image` would program or compare, learnt from a
// dry run; 0 when that walk would stop on an error.
uint32_t WalkByteTotal(const ChipContext& ctx, const DevicePart& part, const ImageText& image);

} // namespace zandor
