#pragma once
// The record walk that programming and verification share: which lines carry
// code, how the 20-pin counter is brought to a record, and when the walk
// ends. The records come from a RecordSource (the text, or a walk plan).
#include <cstdint>
#include <functional>

#include "chip/ChipCommands.h"
#include "chip/WalkPlan.h"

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

// Walks the records of `source` until an end line or until steps.bytes
// returns false. Each line that is done is dropped, hooks.progress hears the
// data bytes done so far and `total`, and then hooks.stop is asked whether
// the user wants the run to end (StopRequested is thrown then).
WalkEnd WalkRecords(ChipState& st, const DevicePart& part, RecordSource& source, const RecordSteps& steps,
                    const WalkHooks& hooks, uint32_t total);

// The counter copy one address on: CounterLow runs 0 to 255 and carries
// into CounterHigh.
void RaiseCounterCopy(ChipState& st);

// 20-pin: steps the chip's counter to the record at AddrHigh/AddrLow and
// counts the record's `length` bytes into the copy in advance (the byte
// loop gives one counter step per byte).
void PositionCounter(ChipState& st, uint16_t length, const RecordSteps& steps);

// The runs behind ProgramImage/ProgramPlan and VerifyImage/VerifyPlan, with
// the progress total given.
void RunProgram(ChipContext& ctx, const DevicePart& part, RecordSource& source, const WalkHooks& hooks,
                uint32_t total);
int64_t RunVerify(ChipContext& ctx, const DevicePart& part, RecordSource& source, const WalkHooks& hooks,
                  uint32_t total);

} // namespace zandor
