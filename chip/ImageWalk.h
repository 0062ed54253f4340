#pragma once
// The walk that programming and verification share: record after record,
// byte after byte, with the 20-pin counter brought to each record and a stop
// point after every byte and every record. What happens on the board for a
// byte is the command's (WalkSteps); where the records come from is the
// source's (the walk plan; the tests also walk the text itself).
#include <cstdint>

#include "chip/ChipContext.h"
#include "chip/DevicePart.h"
#include "chip/WalkPlan.h"

namespace zandor {

// What programming or verification does on the board inside the walk.
class WalkSteps {
public:
    virtual ~WalkSteps() = default;
    // 20-pin: one step of the chip's address counter.
    virtual void counterStep() = 0;
    // 20-pin: the set-up again, which brings the counter back to 0.
    virtual void counterRestart() = 0;
    // Before the first byte of each record that carries code.
    virtual void recordStart() {}
    // One byte of the record at AddrHigh/AddrLow (address: of this byte),
    // its file byte taken from `source` when the sequence needs it. False
    // ends the walk here (a No at a differing byte).
    virtual bool byte(RecordSource& source, uint16_t address) = 0;
};

struct WalkEnd {
    bool endLine = false;     // the walk reached the end line
    uint16_t bytesLeft = 0;   // bytes of the record in hand not compared when a No ended it
};

// Walks the records of `source` until the end line or until steps.byte
// returns false. Each line done is dropped from the source; after each
// record ui.progress(stage, data bytes done, total) and a stop point.
WalkEnd WalkRecords(ChipContext& ctx, const DevicePart& part, RecordSource& source, WalkSteps& steps, CommandUi& ui,
                    Stage stage, uint32_t total);

// The counter copy one address on: CounterLow runs 0 to 255 and carries
// into CounterHigh.
void RaiseCounterCopy(ChipState& st);

// 20-pin: steps the chip's counter to the record at AddrHigh/AddrLow and
// counts the record's `length` bytes into the copy in advance (the byte
// steps give one counter step per byte).
void PositionCounter(ChipState& st, uint16_t length, WalkSteps& steps);

} // namespace zandor
