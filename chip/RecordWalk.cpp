// The record walk of programming and verification.
#include "chip/RecordWalk.h"

namespace zandor {

WalkEnd WalkRecords(ChipState& st, const DevicePart& part, RecordSource& source, const RecordSteps& steps,
                    const WalkHooks& hooks, uint32_t total)
{
    uint32_t done = 0;
    for (;;) {
        bool carriesCode = false;
        if (!source.next(st, carriesCode))
            return WalkEnd::EndLine;
        if (carriesCode) {
            if (part.is20Pin())
                PositionCounter(st, st.RecordLength, steps);
            if (!steps.bytes(st.RecordLength))
                return WalkEnd::Stopped;
            done += st.RecordLength;
        }
        source.lineDone();
        if (hooks.progress)
            hooks.progress(done, total);
        StopPoint(hooks);
    }
}

} // namespace zandor
