#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sched.h>
#include <sys/resource.h>

#include "chip/TimingProfile.h"
#include "port/Port.h"
#include "port/Timing.h"
#include "port/Trace.h"
#include "tests/port/RegisterPort.h"
#include "tests/port/Said.h"

using namespace zandor;

struct ControlCase {
    const char* what;
    uint8_t before;
    bool drive;
    uint8_t operand;
    uint8_t after;
};

class ControlWrite : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlWrite, KeepsUpperBitsAndHandlesDirection)
{
    const ControlCase c = GetParam();
    RegisterPort io;
    io.control = c.before;
    Timing t;
    Port p(io, t);
    if (c.drive)
        p.SetControlDrive(c.operand);
    else
        p.SetControl(c.operand);
    EXPECT_EQ(io.control, c.after) << c.what;
    EXPECT_EQ(io.controlWrites, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlWrite,
    ::testing::Values(
        ControlCase{"0x07 after 0x27 keeps the direction bit", 0x27, false, 0x07, 0x27},
        ControlCase{"0x23 sets the direction bit", 0x07, false, 0x23, 0x23},
        ControlCase{"0x0B after 0x23 carries bit 5 into the hold", 0x23, false, 0x0B, 0x2B},
        ControlCase{"SetControl keeps bits 4, 6, 7", 0xD7, false, 0x06, 0xD6},
        ControlCase{"SetControlDrive keeps 4, 6, 7 and clears 5", 0xFF, true, 0x07, 0xD7},
        ControlCase{"SetControlDrive 0x04 after a release", 0x27, true, 0x04, 0x04},
        ControlCase{"SetControlDrive on a driving port", 0x0B, true, 0x07, 0x07}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Trace, RecordsEveryPrimitiveInItsFormat)
{
    RegisterPort io;
    io.released = 0x5A;
    Timing t;
    MemoryTrace trace;
    Port p(io, t, &trace);
    p.WriteData(0x8C);
    p.SetControl(0x27);
    p.ReadData();
    p.SetControlDrive(0x07);
    p.Delay(20);
    p.Sleep(3);
    p.Wait(NoWait());
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"W 8C", "C 27", "R 5A", "D 07", "DELAY 20", "SLEEP 3"}));
}

// The lines wait in memory while the steps are timed and reach the file at
// each stop point: a crash leaves the trace up to the last one.
TEST(Trace, FileTraceIsOnDiskAfterEachStopPoint)
{
    const std::string path = ::testing::TempDir() + "/zandor-trace.txt";
    FileTrace trace(path);
    ASSERT_TRUE(trace.ok());
    trace.line("W 00");
    EXPECT_FALSE(trace.flush());
    trace.line("C 0F");   // inside a pulse: not written yet
    // Read while the trace is still open: a crash right now would leave this.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "W 00\n");
    std::remove(path.c_str());
}

// A trace that cannot be opened says why; one whose writes fail says so at
// the next stop point, once.
TEST(Trace, FileTraceFailuresAreTold)
{
    FileTrace missing(::testing::TempDir() + "/no/such/folder/t.txt");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(Said(missing.openError()).find("cannot write the trace file"), std::string::npos)
        << Said(missing.openError());

    FileTrace full("/dev/full");
    ASSERT_TRUE(full.ok());
    full.line("W 00");
    const std::string failure = Said(full.flush());
    EXPECT_EQ(failure, "the trace file /dev/full could not be written: No space left on device");
    full.line("W 01");
    EXPECT_FALSE(full.flush()) << "told once";
}

struct MhzCase {
    double mhz;
    int32_t standard;
    int32_t shortBase;
};

TEST(Timing, DelayBaseFromTheMeasuredClock)
{
    for (const MhzCase c : {MhzCase{2394.9, 23940, 2394}, MhzCase{999.99, 9990, 999}, MhzCase{0.4, 1, 1},
                            MhzCase{0.0, 1, 1}, MhzCase{-5.0, 1, 1}}) {
        Timing a, b;
        a.setFromMhz(c.mhz, kStandardTiming.unit);
        b.setFromMhz(c.mhz, kShortTiming.unit);
        EXPECT_EQ(a.DelayBase, c.standard) << c.mhz;
        EXPECT_EQ(b.DelayBase, c.shortBase) << c.mhz;
        // The information box shows the same whole MHz in both programs.
        if (c.mhz >= 1) {
            EXPECT_EQ(a.shownMhz(kStandardTiming.unit), b.shownMhz(kShortTiming.unit));
        }
    }
}

// The cell starts away from 0, so only a wait that counts it down leaves it
// at 0: one that did nothing leaves 12345, one that only loaded the count
// leaves 20 x 2394.
TEST(Timing, BusyWaitCountsDownToZeroAndSurvivesAZeroFactor)
{
    Timing t;
    t.DelayBase = 2394;
    t.DelayCounter = 12345;
    t.busyWait(20);
    EXPECT_EQ(t.DelayCounter, 0);
    t.busyWait(0);   // no wrap through 2^32 steps
    EXPECT_EQ(t.DelayCounter, 0);
}

TEST(Timing, MeasurementRestoresThePriorities)
{
    const int niceBefore = getpriority(PRIO_PROCESS, 0);
    int policyBefore = 0;
    sched_param paramBefore{};
    pthread_getschedparam(pthread_self(), &policyBefore, &paramBefore);

    const double mhz = MeasureCpuMhz();
    EXPECT_GT(mhz, 1.0);

    int policyAfter = 0;
    sched_param paramAfter{};
    pthread_getschedparam(pthread_self(), &policyAfter, &paramAfter);
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), niceBefore);
    EXPECT_EQ(policyAfter, policyBefore);
    EXPECT_EQ(paramAfter.sched_priority, paramBefore.sched_priority);
}
