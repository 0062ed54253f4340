// How exact the waits are on this machine: the overshoot of Sleep n and the
// length of one Delay unit in both programs' profiles.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "chip/TimingProfile.h"
#include "port/Timing.h"

using namespace zandor;
using Clock = std::chrono::steady_clock;

int main()
{
    std::printf("Sleep overshoot (us), 200 sleeps each:\n");
    std::printf("%6s %10s %10s %10s\n", "ms", "median", "p90", "worst");
    for (uint32_t ms : {1u, 2u, 3u, 15u}) {
        std::vector<double> over;
        for (int i = 0; i < (ms > 3 ? 60 : 200); ++i) {
            const auto t0 = Clock::now();
            SleepMs(ms);
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            over.push_back(us - ms * 1000.0);
        }
        std::sort(over.begin(), over.end());
        std::printf("%6u %10.1f %10.1f %10.1f\n", ms, over[over.size() / 2], over[over.size() * 9 / 10], over.back());
    }

    const double mhz = MeasureCpuMhz();
    std::printf("\nMeasured clock: %.1f MHz\n", mhz);
    for (const TimingProfile* p : {&kStandardTiming, &kShortTiming}) {
        Timing t;
        t.setFromMhz(mhz, p->unit);
        const uint32_t units = p->unit.delayBaseScale == 10 ? 2000 : 20000;
        std::vector<double> per;
        for (int i = 0; i < 7; ++i) {
            const auto t0 = Clock::now();
            t.busyWait(units);
            per.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / units);
        }
        std::sort(per.begin(), per.end());
        std::printf("%-8s DelayBase %7d: one Delay unit = %.3f us (%.3f ns a step)\n", p->name, t.DelayBase,
                    per[per.size() / 2], per[per.size() / 2] * 1000.0 / t.DelayBase);
    }
    return 0;
}
