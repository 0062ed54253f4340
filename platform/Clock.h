#pragma once
// The system's steady clock and sleeps, for the waits of a real port.
#include <cstdint>

namespace zandor {

// A clock that never goes back, in nanoseconds from an arbitrary start.
int64_t MonotonicNs();

// Sleeps until MonotonicNs() reaches `deadlineNs` or a little later (as
// close as the system's timer allows); interruptions do not end it early.
void SleepUntilNs(int64_t deadlineNs);

// While it lives, the calling thread runs at the highest priority the
// system grants this program (best effort), for measuring the processor's
// clock; the old priorities come back with its end.
class HighestPriority {
public:
    HighestPriority();
    ~HighestPriority();
    HighestPriority(const HighestPriority&) = delete;
    HighestPriority& operator=(const HighestPriority&) = delete;

private:
    bool processKnown_ = false;
    bool threadKnown_ = false;
    int oldProcess_ = 0;
    int oldThread_ = 0;
    int oldThreadPriority_ = 0;
};

} // namespace zandor
