#include "platform/Clock.h"

#include <cerrno>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace zandor {

int64_t MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void SleepUntilNs(int64_t deadlineNs)
{
    // The default timer slack of 50 us would be added to every sleep.
    static const bool slackSet = [] { prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0); return true; }();
    (void)slackSet;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(deadlineNs / 1000000000LL);
    ts.tv_nsec = static_cast<long>(deadlineNs % 1000000000LL);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

HighestPriority::HighestPriority()
{
    // Without the right to a real-time policy the thread keeps the priority
    // it has.
    errno = 0;
    oldProcess_ = getpriority(PRIO_PROCESS, 0);
    processKnown_ = !(oldProcess_ == -1 && errno != 0);
    sched_param oldParam{};
    threadKnown_ = pthread_getschedparam(pthread_self(), &oldThread_, &oldParam) == 0;
    oldThreadPriority_ = oldParam.sched_priority;

    setpriority(PRIO_PROCESS, 0, -20);
    sched_param high{};
    high.sched_priority = sched_get_priority_max(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &high);
}

HighestPriority::~HighestPriority()
{
    // Thread first, then the process.
    if (threadKnown_) {
        sched_param old{};
        old.sched_priority = oldThreadPriority_;
        pthread_setschedparam(pthread_self(), oldThread_, &old);
    }
    if (processKnown_)
        setpriority(PRIO_PROCESS, 0, oldProcess_);
}

} // namespace zandor
