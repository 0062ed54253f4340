#include "platform/Clock.h"

#include <windows.h>

namespace zandor {

int64_t MonotonicNs()
{
    static const int64_t perSecond = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return static_cast<int64_t>(f.QuadPart);
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const int64_t t = now.QuadPart;
    return t / perSecond * 1000000000LL + t % perSecond * 1000000000LL / perSecond;
}

void SleepUntilNs(int64_t deadlineNs)
{
    // Sleep() is counted in the timer's ticks (1 ms while a chip command
    // runs, see Realtime.h): sleep whole milliseconds, the caller spins the rest.
    for (int64_t left = deadlineNs - MonotonicNs(); left > 0; left = deadlineNs - MonotonicNs()) {
        if (left < 1000000)
            return;
        Sleep(static_cast<DWORD>(left / 1000000));
    }
}

HighestPriority::HighestPriority()
{
    oldProcess_ = static_cast<int>(GetPriorityClass(GetCurrentProcess()));
    processKnown_ = oldProcess_ != 0;
    oldThreadPriority_ = GetThreadPriority(GetCurrentThread());
    threadKnown_ = oldThreadPriority_ != THREAD_PRIORITY_ERROR_RETURN;
    // The real-time class: Windows grants it to an administrator and gives
    // the high class to anyone else, with no error either way.
    SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
}

HighestPriority::~HighestPriority()
{
    if (threadKnown_)
        SetThreadPriority(GetCurrentThread(), oldThreadPriority_);
    if (processKnown_)
        SetPriorityClass(GetCurrentProcess(), static_cast<DWORD>(oldProcess_));
}

} // namespace zandor
