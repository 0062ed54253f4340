#include "platform/Realtime.h"

#include <sched.h>
#include <sys/mman.h>

namespace zandor {

namespace {

// High enough to keep ordinary programs off the processor during a pulse,
// low enough to leave the kernel's own real-time threads alone.
constexpr int kPriority = 10;

// The sanitizers reserve terabytes of shadow memory; locking it all would
// take the machine down.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMayLockMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMayLockMemory = false;
#else
constexpr bool kMayLockMemory = true;
#endif
#else
constexpr bool kMayLockMemory = true;
#endif

} // namespace

RealtimeSection::RealtimeSection(bool wanted) : wanted_(wanted)
{
    if (!wanted_)
        return;
    sched_param old{};
    oldPolicy_ = sched_getscheduler(0);
    if (oldPolicy_ >= 0 && sched_getparam(0, &old) == 0) {
        oldPriority_ = old.sched_priority;
        sched_param p{};
        p.sched_priority = kPriority;
        scheduled_ = sched_setscheduler(0, SCHED_FIFO, &p) == 0;
    }
    if (kMayLockMemory)
        locked_ = mlockall(MCL_CURRENT | MCL_FUTURE) == 0;
}

RealtimeSection::~RealtimeSection()
{
    if (locked_)
        munlockall();
    if (scheduled_) {
        sched_param p{};
        p.sched_priority = oldPriority_;
        sched_setscheduler(0, oldPolicy_, &p);
    }
}

std::string RealtimeAdvice()
{
    return "real-time scheduling was refused, so other programs can stretch a programming pulse (the pulse guard "
           "then gives it again); to allow it, add to /etc/security/limits.d/zandor.conf the lines "
           "'@lp - rtprio 10' and '@lp - memlock unlimited' (they are for the members of the lp group: join it "
           "with 'sudo adduser $USER lp'), and log in again";
}

} // namespace zandor
