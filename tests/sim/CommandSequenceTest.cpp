// The program's whole commands (erase, write, read-out, verify, lock) over
// the board, for every chip type in both timing profiles: the chip ends as
// the command means it to.

#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

#include "BoardSequences.h"

using namespace simtest;

namespace {

struct Profile {
    const char* name;
    const zandor::TimingProfile* timing;
    int32_t delayBase;
};

const Profile kZandor{"zandor", &zandor::kStandardTiming, kZandorBase};
const Profile kZandor2{"zandor2", &zandor::kShortTiming, kZandor2Base};

class Commands : public testing::TestWithParam<std::tuple<Target, Profile>> {
protected:
    const Target& t() const { return std::get<0>(GetParam()); }
    const Profile& prof() const { return std::get<1>(GetParam()); }
    std::string options() const { return std::string("time=virtual,chip=") + t().name; }
};

TEST_P(Commands, ChipEndsAsEachCommandMeansIt)
{
    Rig rig(options(), prof().delayBase);
    auto& p = rig.p();
    EXPECT_EQ(Probe(p), 0xFF);

    // A used chip, locked.
    rig.board->setMemory(Pattern(t().memory, 0x5C));
    rig.board->setLockBits(3);

    Erase(p, t());
    auto mem = rig.board->memory();
    EXPECT_EQ(std::count(mem.begin(), mem.end(), 0xFF), t().memory);
    EXPECT_EQ(rig.board->lockBits(), 0);

    // Two records with a gap; the second runs over a 256-byte boundary.
    const auto first = Pattern(16, 0x01);
    const auto second = Pattern(40, 0x99);
    Program(p, *prof().timing, t(), 0x0000, first);
    Program(p, *prof().timing, t(), 0x02F0, second);
    std::vector<uint8_t> expected(t().memory, 0xFF);
    std::copy(first.begin(), first.end(), expected.begin());
    std::copy(second.begin(), second.end(), expected.begin() + 0x02F0);
    EXPECT_EQ(rig.board->memory(), expected);

    EXPECT_EQ(ReadOut(p, t()), expected);
    EXPECT_EQ(VerifyRead(p, *prof().timing, t(), 0x02F0, second.size()), second);
    EXPECT_EQ(VerifyRead(p, *prof().timing, t(), 0x0000, first.size()), first);

    Lock(p, t(), true, true, true);
    EXPECT_EQ(rig.board->lockBits(), t().pin20 ? 3 : 7);
    mem = ReadOut(p, t());
    EXPECT_EQ(std::count(mem.begin(), mem.end(), 0x00), t().memory) << "the lock hides the code";
    EXPECT_EQ(rig.board->memory(), expected);
}

TEST_P(Commands, OutputOnlyModeWritesTheSameChip)
{
    // With reading switched off the program sleeps one more ms per byte.
    Rig rig(options(), prof().delayBase);
    const auto bytes = Pattern(24, 0x3A);
    Program(rig.p(), *prof().timing, t(), 0x0100, bytes, false);
    const auto mem = rig.board->memory();
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), mem.begin() + 0x0100));
}

INSTANTIATE_TEST_SUITE_P(
    ChipsAndProfiles, Commands,
    testing::Combine(testing::Values(kAT89C51_12V, kAT89C51_5V, kAT89C1051, kAT89C2051, kAT89C4051),
                     testing::Values(kZandor, kZandor2)),
    [](const auto& info) {
        std::string n = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
        std::replace(n.begin(), n.end(), '-', '_');
        return n;
    });

TEST(CrossFamily, FortyPinChipIgnoresTheTwentyPinTraffic)
{
    Rig rig("time=virtual,chip=AT89C51-12V");
    const auto image = Pattern(4096, 0x42);
    rig.board->setMemory(image);
    Erase(rig.p(), kAT89C2051);
    Program(rig.p(), zandor::kStandardTiming, kAT89C2051, 0x0000, {0x00, 0x00, 0x00});
    Lock(rig.p(), kAT89C2051, true, true, false);
    EXPECT_EQ(rig.board->memory(), image);
    EXPECT_EQ(rig.board->lockBits(), 0);
}

TEST(RealTime, CommandsRunOnTheHostClock)
{
    Rig rig("time=real,chip=AT89C2051", kZandor2Base);
    EXPECT_FALSE(rig.board->takeSleep(1)) << "in real time the program waits itself";
    EXPECT_FALSE(rig.board->takeDelay(1, kZandor2Base));
    rig.board->setMemory(Pattern(2048));
    EXPECT_EQ(Probe(rig.p()), 0xFF);
    Erase(rig.p(), kAT89C2051);
    const auto mem = rig.board->memory();
    EXPECT_EQ(std::count(mem.begin(), mem.end(), 0xFF), 2048);
}

TEST(VirtualTime, WaitsMoveTheModelClockOnly)
{
    Rig rig("time=virtual", kZandorBase);
    rig.p().Sleep(15);
    rig.p().Delay(20);
    EXPECT_DOUBLE_EQ(rig.board->nowSeconds(), 0.015 + 20 * 23940e-9);
}

} // namespace
