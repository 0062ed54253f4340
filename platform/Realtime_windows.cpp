#include "platform/Realtime.h"

#include <windows.h>
#include <timeapi.h>

namespace zandor {

// oldPolicy_ keeps the process's priority class, oldPriority_ the thread's
// priority; locked_ says that the timer resolution was raised.
RealtimeSection::RealtimeSection(bool wanted) : wanted_(wanted)
{
    if (!wanted_)
        return;
    oldPolicy_ = static_cast<int>(GetPriorityClass(GetCurrentProcess()));
    oldPriority_ = GetThreadPriority(GetCurrentThread());
    if (oldPolicy_ != 0 && oldPriority_ != THREAD_PRIORITY_ERROR_RETURN)
        scheduled_ = SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS)
                     && SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    locked_ = timeBeginPeriod(1) == TIMERR_NOERROR;
}

RealtimeSection::~RealtimeSection()
{
    if (locked_)
        timeEndPeriod(1);
    if (oldPolicy_ != 0) {
        SetThreadPriority(GetCurrentThread(), oldPriority_);
        SetPriorityClass(GetCurrentProcess(), static_cast<DWORD>(oldPolicy_));
    }
}

std::string RealtimeAdvice()
{
    return "Windows refused the high priority, so other programs can stretch a programming pulse (the pulse guard "
           "then gives it again); close other busy programs, or run zandor-cli from an account that may raise "
           "priorities";
}

} // namespace zandor
