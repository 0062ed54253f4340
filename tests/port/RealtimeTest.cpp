// A chip command's real-time scheduling is given back when it ends, whether
// the system granted it (root, or an rtprio limit) or not.
#include <gtest/gtest.h>

#include <sched.h>

#include "port/Realtime.h"

TEST(Realtime, SchedulingIsGivenBack)
{
    const int before = sched_getscheduler(0);
    {
        zandor::RealtimeSection off(false);
        EXPECT_FALSE(off.granted());
        EXPECT_EQ(sched_getscheduler(0), before);
    }
    {
        zandor::RealtimeSection on(true);
        EXPECT_EQ(sched_getscheduler(0), on.granted() ? SCHED_FIFO : before);
    }
    EXPECT_EQ(sched_getscheduler(0), before);
    EXPECT_NE(zandor::RealtimeAdvice().find("rtprio"), std::string::npos);
}
