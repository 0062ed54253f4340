#pragma once
#include <cstdint>
#include "port/Wait.h"

namespace zandor {

// The calibrated busy-wait. DelayBase is the number of count-down steps of
// one delay unit; DelayCounter is the memory cell that is counted down.
class Timing {
public:
    volatile int32_t DelayCounter = 0;
    int32_t DelayBase = 0;
    // The stated length of one delay unit in ns (DelayUnit::nominalNs).
    int64_t UnitNs = 0;

    // DelayBase := whole MHz x the unit's scale. A clock that truncates to
    // 0 MHz would make the count-down start at 0 and run through 2^32 steps,
    // so the unit is at least one step.
    void setFromMhz(double mhz, const DelayUnit& unit);

    // n delay units: DelayCounter := n x DelayBase, then decrement the cell in
    // memory and compare it with 0 until it is 0.
    void busyWait(uint32_t n);

    // The clock in whole MHz as the information box shows it.
    double shownMhz(const DelayUnit& unit) const { return DelayBase / unit.infoDivisor; }
};

// Sleeps at least `ms` milliseconds, overshooting as little as the system
// allows (a coarse sleep to just before the deadline, then a short spin).
void SleepMs(uint32_t ms);

// The processor clock in MHz: time-stamp counter ticks over a 500 ms sleep,
// measured at raised priority where the system allows it.
double MeasureCpuMhz();

} // namespace zandor
