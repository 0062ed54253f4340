// The programming pulse is timed by the board's clock. A pulse that the
// program held too long (preempted inside it: the simulated board's stall
// fault) is given again, and after the last try the run ends with an error
// and the board idle. A delay unit shorter than the chip's minimum pulse is
// made up by the clock. zandor-cli's choice of no pulse for an FF byte keeps
// the 20-pin counter stepping, so the bytes after land where they belong.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/chip/SimStation.h"
#include "tests/chip/TextWalk.h"
#include "tests/image/TestSupport.h"

namespace zandor::test {
namespace {

struct Case {
    const char* what;
    std::vector<const char*> chips;
    const char* fault;            // the simulated board's fault, "" for none
    double mhz;                   // the clock the delay unit is set from (zandor2's timing)
    bool skipErased;
    std::vector<std::string> image;
    size_t pulses;                // C 0F in the trace
    uint32_t disturbed, retries;  // the run's count of overrun pulses and pulses given again
    bool givesUp;                 // the run ends with the fault, the byte at 0001 named
    std::vector<uint8_t> memory;  // the chip from 0000 afterwards (when it ran to its end)
    const char* traceHas;         // a comment the trace must hold ("" for none)
    const char* logHas;           // a line the board's log must hold ("" for none)
    bool lockToo;                 // the lock bits after the write, their pulses held to the minimum too
};

const std::vector<std::string> kImage = {":040000001122334452", ":00000001FF"};

const Case kCases[] = {
    {"a stalled pulse is given again", {"AT89C2051", "AT89C51-12V"}, "stall:2:1", 2394.9, false, kImage, 5, 1, 1,
     false, {0x11, 0x22, 0x33, 0x44}, "# programming pulse at 0001 lasted 2", "longer than 110 us", false},
    {"a pulse that never keeps its limit ends the run", {"AT89C2051", "AT89C51-5V"}, "stall:2:10", 2394.9, false,
     kImage, 5, 4, 3, true, {}, "", "", false},
    // zandor2 on a 500 MHz clock: one delay unit is 500 count-down steps,
    // half the chip's minimum pulse.
    {"a short delay unit is held to the minimum", {"AT89C1051", "AT89C51-12V"}, "", 500.0, false, kImage, 4, 0, 0,
     false, {0x11, 0x22, 0x33, 0x44}, "", "", true},
    {"erased bytes can be skipped", {"AT89C2051", "AT89C51-12V"}, "", 2394.9, true,
     {":04000000FF22FF44BA", ":00000001FF"}, 2, 0, 0, false, {0xFF, 0x22, 0xFF, 0x44, 0xFF}, "", "", false},
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(PulseGuard, Cases)
{
    for (const Case& c : kCases) {
        for (const char* chip : c.chips) {
            SCOPED_TRACE(std::string(c.what) + ", " + chip);
            TempDir dir;
            SimStation s(std::string("chip=") + chip + ",log=" + dir.file("board.log") +
                             (*c.fault ? std::string(",fault=") + c.fault : ""),
                         kShortTiming, c.mhz);
            ASSERT_TRUE(s);
            ChipContext ctx = s.ctx();
            ctx.skipErased = c.skipErased;
            const DevicePart& part = *FindDevicePart(chip);
            auto pulses = [&] { return static_cast<size_t>(std::count(s.trace.lines.begin(), s.trace.lines.end(), "C 0F")); };
            bool gaveUp = false;
            size_t writePulses = 0;
            try {
                ImageText text;
                text.setLines(c.image);
                ProgramPlan(ctx, part, WalkHexText(text).bytes, {});
                writePulses = pulses();
                if (c.lockToo)
                    LockChip(ctx, part, true, true, part.hasLockBit3);
            } catch (const ChipFault& f) {
                writePulses = pulses();
                gaveUp = true;
                EXPECT_EQ(f.kind, FailureKind::PulseOverran);
                EXPECT_EQ(f.address, 0x0001);
            }
            EXPECT_EQ(gaveUp, c.givesUp);
            EXPECT_EQ(writePulses, c.pulses);
            EXPECT_EQ(s.state().disturbedPulses, c.disturbed);
            EXPECT_EQ(s.state().pulseRetries, c.retries);
            const auto mem = s.board->memory();
            EXPECT_EQ(std::vector<uint8_t>(mem.begin(), mem.begin() + static_cast<std::ptrdiff_t>(c.memory.size())),
                      c.memory);
            if (*c.traceHas) {
                EXPECT_NE(std::find_if(s.trace.lines.begin(), s.trace.lines.end(),
                                       [&](const std::string& l) { return l.rfind(c.traceHas, 0) == 0; }),
                          s.trace.lines.end());
            }
            s.board->atStopPoint();
            const std::string log = ReadAll(dir.file("board.log"));
            if (*c.logHas) {
                EXPECT_NE(log.find(c.logHas), std::string::npos) << "the board saw the long pulse";
            }
            if (!*c.fault) {
                EXPECT_EQ(log.find("violation"), std::string::npos) << log;
            }
            if (c.lockToo) {
                EXPECT_EQ(s.board->lockBits(), part.hasLockBit3 ? 7 : 3);
            }
            EXPECT_EQ(s.trace.lines.back(), "C 27") << "the closing sequence ran";
            std::string why;
            EXPECT_TRUE(s.board->idleAndSafe(&why)) << why;
        }
    }
}

} // namespace
} // namespace zandor::test
