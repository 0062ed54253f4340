// The walk of programming and verification, and the 20-pin counter copy.
#include "chip/ImageWalk.h"

namespace zandor {

WalkEnd WalkRecords(ChipContext& ctx, const DevicePart& part, RecordSource& source, WalkSteps& steps, CommandUi& ui,
                    Stage stage, uint32_t total)
{
    ChipState& st = ctx.state;
    uint32_t done = 0;
    for (;;) {
        bool carriesCode = false;
        if (!source.next(st, carriesCode))
            return WalkEnd{true, 0};
        if (carriesCode) {
            const uint16_t length = st.RecordLength;
            if (part.is20Pin())
                PositionCounter(st, length, steps);
            steps.recordStart();
            const auto start = static_cast<uint16_t>((st.AddrHigh << 8) + st.AddrLow);
            for (uint16_t i = 0; i < length; ++i) {
                if (!steps.byte(source, static_cast<uint16_t>(start + i)))
                    return WalkEnd{false, static_cast<uint16_t>(length - i - 1)};
                StopPoint(ctx.port, ui);   // after the byte's waits: never inside a pulse
            }
            done += length;
            if (stage == Stage::Write && ctx.holding) {
                ctx.holding->bytesDone = done;
                ctx.holding->lastAddress = static_cast<uint16_t>(start + length - 1);
            }
        }
        source.lineDone();
        ui.progress(stage, done, total);
        StopPoint(ctx.port, ui);
    }
}

// The 20-pin chips have an internal address counter that only moves forward,
// one address per counter step, and is 0 after the set-up. The program keeps
// its own copy of it (CounterLow, CounterHigh) and steps the chip forward to
// the start of each record.
void RaiseCounterCopy(ChipState& st)
{
    st.CounterLow = static_cast<uint16_t>(st.CounterLow + 1);
    if (st.CounterLow == 256) {
        st.CounterLow = 0;
        st.CounterHigh = static_cast<uint16_t>(st.CounterHigh + 1);
    }
}

void PositionCounter(ChipState& st, uint16_t length, WalkSteps& steps)
{
    // A record below the counter (records out of order, or overlapping) can
    // only be reached by bringing the chip's counter back to 0 with the
    // set-up and stepping forward from there; going on forward would run
    // the counter through millions of addresses before it met the record.
    const uint32_t record = (static_cast<uint32_t>(st.AddrHigh) << 8) + st.AddrLow;
    const uint32_t counter = (static_cast<uint32_t>(st.CounterHigh) << 8) + st.CounterLow;
    if (record < counter) {
        steps.counterRestart();
        st.CounterLow = 0;
        st.CounterHigh = 0;
    }

    // 1. Step to the record. The test comes first: a record that starts
    //    where the counter stands gets no step.
    while (st.CounterLow != st.AddrLow || st.CounterHigh != st.AddrHigh) {
        RaiseCounterCopy(st);
        steps.counterStep();
    }

    // 2. Count the record's bytes into the copy in advance: the byte steps
    //    give one counter step per byte, so after the record the copy again
    //    equals the chip's counter.
    st.BytesLeft = length;
    while (st.BytesLeft != 0) {
        st.BytesLeft = static_cast<uint16_t>(st.BytesLeft - 1);
        RaiseCounterCopy(st);
    }
}

} // namespace zandor
