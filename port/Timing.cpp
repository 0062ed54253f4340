#include "port/Timing.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void sleepUntil(int64_t deadlineNs)
{
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(deadlineNs / 1000000000LL);
    ts.tv_nsec = static_cast<long>(deadlineNs % 1000000000LL);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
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
    // The default timer slack of 50 us would be added to every sleep.
    static const bool slackSet = [] { prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0); return true; }();
    (void)slackSet;
    const int64_t deadline = nowNs() + static_cast<int64_t>(ms) * 1000000LL;
    constexpr int64_t spinNs = 60000;   // wake a little early, then spin to the deadline
    if (static_cast<int64_t>(ms) * 1000000LL > spinNs)
        sleepUntil(deadline - spinNs);
    while (nowNs() < deadline) {
    }
}

double MeasureCpuMhz()
{
    // Remember the priorities, raise them (best effort: without the right to a
    // real-time policy the measurement runs at the priority it has).
    errno = 0;
    const int oldNice = getpriority(PRIO_PROCESS, 0);
    const bool niceKnown = !(oldNice == -1 && errno != 0);
    int oldPolicy = 0;
    sched_param oldParam{};
    const bool threadKnown = pthread_getschedparam(pthread_self(), &oldPolicy, &oldParam) == 0;

    setpriority(PRIO_PROCESS, 0, -20);
    sched_param high{};
    high.sched_priority = sched_get_priority_max(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &high);

    SleepMs(10);
    const uint64_t t0 = readTsc();
    SleepMs(500);
    const uint64_t t1 = readTsc();
    const uint64_t d = t1 - t0;

    // Thread first, then the process.
    if (threadKnown)
        pthread_setschedparam(pthread_self(), oldPolicy, &oldParam);
    if (niceKnown)
        setpriority(PRIO_PROCESS, 0, oldNice);

    return static_cast<double>(static_cast<uint32_t>(d & 0xFFFFFFFFu)) / 500000.0;
}

} // namespace zandor
