// A chip command's real-time scheduling is given back when it ends, whether
// the system granted it (root, or an rtprio limit) or not.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mman.h>

#include <fstream>
#include <string>

#include "platform/Realtime.h"

namespace {

// The "VmLck" line of /proc/self/status: memory locked by this process, in kB.
long LockedKb()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmLck:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

} // namespace

TEST(Realtime, NotWantedChangesNothing)
{
    const int before = sched_getscheduler(0);
    zandor::RealtimeSection off(false);
    EXPECT_FALSE(off.granted());
    EXPECT_EQ(sched_getscheduler(0), before);
    EXPECT_NE(zandor::RealtimeAdvice().find("rtprio"), std::string::npos);
}

// Where the system grants it (as root, as in CI), the scheduling and the
// locked memory are seen to change and to come back; elsewhere the section
// must leave everything as it was, and the test says why it could not see more.
TEST(Realtime, SchedulingIsTakenAndGivenBack)
{
    const int policyBefore = sched_getscheduler(0);
    sched_param paramBefore{};
    sched_getparam(0, &paramBefore);
    const long lockedBefore = LockedKb();
    bool granted = false;
    {
        zandor::RealtimeSection on(true);
        granted = on.granted();
        if (granted) {
            EXPECT_EQ(sched_getscheduler(0), SCHED_FIFO);
            sched_param p{};
            sched_getparam(0, &p);
            EXPECT_GT(p.sched_priority, 0);
        } else {
            EXPECT_EQ(sched_getscheduler(0), policyBefore);
        }
    }
    EXPECT_EQ(sched_getscheduler(0), policyBefore);
    sched_param paramAfter{};
    sched_getparam(0, &paramAfter);
    EXPECT_EQ(paramAfter.sched_priority, paramBefore.sched_priority);
    EXPECT_EQ(LockedKb(), lockedBefore) << "the locked memory is given back";
    if (!granted)
        GTEST_SKIP() << "this system does not grant real-time scheduling to the test (not root, no rtprio limit): "
                        "only checked that nothing changed";
}
