#include "port/Timing.h"

#include <chrono>

#include "platform/Clock.h"
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace zandor {

void Timing::setFromMhz(double mhz, const DelayUnit& unit)
{
    int64_t whole = mhz > 0 ? static_cast<int64_t>(mhz) : 0;   // truncated toward zero
    int64_t base = whole * unit.delayBaseScale;
    if (base < 1)
        base = 1;
    if (base > INT32_MAX)
        base = INT32_MAX;
    DelayBase = static_cast<int32_t>(base);
    UnitNs = unit.nominalNs;
}

void Timing::busyWait(uint32_t n)
{
    if (n == 0)
        return;
    DelayCounter = static_cast<int32_t>(n * static_cast<uint32_t>(DelayBase));
    // Every step reads the cell, decrements it, writes it back and compares
    // the stored value with zero: the volatile cell keeps the compiler from
    // folding the loop or moving the counter into a register.
    do {
        DelayCounter = DelayCounter - 1;
    } while (DelayCounter != 0);
}

namespace {

int64_t nowNs()
{
    return MonotonicNs();
}

uint64_t readTsc()
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return static_cast<uint64_t>(nowNs());   // 1 GHz stand-in on machines without a TSC
#endif
}

} // namespace

void SleepMs(uint32_t ms)
{
    const int64_t deadline = nowNs() + static_cast<int64_t>(ms) * 1000000LL;
    constexpr int64_t spinNs = 60000;   // wake a little early, then spin to the deadline
    if (static_cast<int64_t>(ms) * 1000000LL > spinNs)
        SleepUntilNs(deadline - spinNs);
    while (nowNs() < deadline) {
    }
}

double MeasureCpuMhz()
{
    // Raised priorities while it measures (best effort).
    const HighestPriority raised;
    SleepMs(10);
    const uint64_t t0 = readTsc();
    SleepMs(500);
    const uint64_t t1 = readTsc();
    const uint64_t d = t1 - t0;

    return static_cast<double>(static_cast<uint32_t>(d & 0xFFFFFFFFu)) / 500000.0;
}

} // namespace zandor
