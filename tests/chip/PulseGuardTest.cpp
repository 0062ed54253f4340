// The programming pulse is timed by the board's clock. A pulse that the
// program held too long (preempted inside it: the simulated board's stall
// fault) is given again, and after the last try the run ends with an error
// and the board idle. A delay unit shorter than the chip's minimum pulse is
// made up by the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/chip/TextWalk.h"
#include "chip/TimingProfile.h"
#include "port/Trace.h"
#include "sim/SimulatedBoard.h"
#include "tests/image/TestSupport.h"

namespace zandor::test {
namespace {

struct Rig {
    Rig(const std::string& chip, const std::string& fault, double mhz = 2394.9)
    {
        std::string error;
        board = SimulatedBoard::create("time=virtual,chip=" + chip + ",log=" + dir.file("board.log") +
                                           (fault.empty() ? "" : ",fault=" + fault),
                                       &error);
        EXPECT_TRUE(board) << error;
        timing.setFromMhz(mhz, kShortTiming.unit);
        port = std::make_unique<Port>(*board, timing, &trace);
    }
    std::string log()
    {
        board->atStopPoint();
        std::ifstream in(dir.file("board.log"));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    size_t pulses() const { return static_cast<size_t>(std::count(trace.lines.begin(), trace.lines.end(), "C 0F")); }

    TempDir dir;
    std::unique_ptr<SimulatedBoard> board;
    Timing timing;
    MemoryTrace trace;
    std::unique_ptr<Port> port;
    ChipState state;
};

const std::vector<std::string> kImage = {":040000001122334452", ":00000001FF"};

TEST(PulseGuard, StalledPulseIsGivenAgain)
{
    for (const char* chip : {"AT89C2051", "AT89C51-12V"}) {
        SCOPED_TRACE(chip);
        Rig r(chip, "stall:2:1");
        ChipContext ctx{*r.port, r.state, kShortTiming};
        ImageText text;
        text.setLines(kImage);
        ProgramPlan(ctx, *FindDevicePart(chip), PlanWalk(text), nullptr, {});
        EXPECT_EQ(r.pulses(), 5u) << "four bytes and one pulse again";
        EXPECT_EQ(r.state.disturbedPulses, 1u);
        EXPECT_EQ(r.state.pulseRetries, 1u);
        const auto mem = r.board->memory();
        EXPECT_EQ(std::vector<uint8_t>(mem.begin(), mem.begin() + 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
        EXPECT_NE(std::find_if(r.trace.lines.begin(), r.trace.lines.end(),
                               [](const std::string& l) { return l.rfind("# programming pulse at 0001 lasted 2", 0) == 0; }),
                  r.trace.lines.end());
        EXPECT_NE(r.log().find("longer than 110 us"), std::string::npos) << "the board saw the long pulse";
    }
}

TEST(PulseGuard, PulseThatNeverKeepsItsLimitEndsTheRun)
{
    for (const char* chip : {"AT89C2051", "AT89C51-5V"}) {
        SCOPED_TRACE(chip);
        Rig r(chip, "stall:2:10");
        ChipContext ctx{*r.port, r.state, kShortTiming};
        ImageText text;
        text.setLines(kImage);
        try {
            ProgramPlan(ctx, *FindDevicePart(chip), PlanWalk(text), nullptr, {});
            ADD_FAILURE() << "no error";
        } catch (const ChipFault& e) {
            EXPECT_EQ(e.kind, FaultKind::PulseOverran);
            EXPECT_EQ(e.address, 0x0001);
        }
        EXPECT_EQ(r.pulses(), 5u) << "the first byte, then four tries of the second";
        EXPECT_EQ(r.state.disturbedPulses, 4u);
        EXPECT_EQ(r.trace.lines.back(), "C 27") << "the closing sequence ran";
        const std::string log = r.log();
        const size_t on = log.rfind("12 V switched on");   // the 5 V type programs without 12 V
        EXPECT_TRUE(on == std::string::npos || log.rfind("12 V switched off") > on) << log;
    }
}

// zandor2 on a 500 MHz clock: one delay unit is 500 count-down steps, half
// the chip's minimum pulse; the clock holds the pulse to its minimum.
TEST(PulseGuard, ShortDelayUnitIsHeldToTheMinimum)
{
    for (const char* chip : {"AT89C1051", "AT89C51-12V"}) {
        SCOPED_TRACE(chip);
        Rig r(chip, "", 500.0);
        ChipContext ctx{*r.port, r.state, kShortTiming};
        ImageText text;
        text.setLines(kImage);
        const DevicePart& part = *FindDevicePart(chip);
        ProgramPlan(ctx, part, PlanWalk(text), nullptr, {});
        LockChip(ctx, part, true, true, part.hasLockBit3);   // lock-bit pulses too
        EXPECT_EQ(r.log().find("violation"), std::string::npos) << r.log();
        const auto mem = r.board->memory();
        EXPECT_EQ(std::vector<uint8_t>(mem.begin(), mem.begin() + 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
        EXPECT_EQ(r.board->lockBits(), part.hasLockBit3 ? 7 : 3);
    }
}

// zandor-cli's choice: FF bytes get no pulse; the 20-pin counter still steps
// over them, so the bytes after land where they belong.
TEST(PulseGuard, ErasedBytesCanBeSkipped)
{
    for (const char* chip : {"AT89C2051", "AT89C51-12V"}) {
        SCOPED_TRACE(chip);
        Rig r(chip, "");
        ChipContext ctx{*r.port, r.state, kShortTiming, true};
        ImageText text;
        text.setLines({":04000000FF22FF44BA", ":00000001FF"});
        ProgramPlan(ctx, *FindDevicePart(chip), PlanWalk(text), nullptr, {});
        EXPECT_EQ(r.pulses(), 2u);
        const auto mem = r.board->memory();
        EXPECT_EQ(std::vector<uint8_t>(mem.begin(), mem.begin() + 5), (std::vector<uint8_t>{0xFF, 0x22, 0xFF, 0x44, 0xFF}));
    }
}

} // namespace
} // namespace zandor::test
