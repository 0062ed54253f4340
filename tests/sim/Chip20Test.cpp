// The 20-pin chips: the internal address counter (reset on the rising edge
// of RST, stepped by XTAL1, wrapping at the memory size) and P1 wired to the
// data lines in reverse bit order.

#include <gtest/gtest.h>

#include "BoardSequences.h"

using namespace simtest;

namespace {

class Pin20 : public testing::TestWithParam<Target> {
protected:
    Pin20() : rig(std::string("time=virtual,chip=") + GetParam().name), image(Pattern(GetParam().memory, 0x21))
    {
        rig.board->setMemory(image);
    }

    // The chip's byte at its counter, as the program reads it.
    uint8_t readAtCounter()
    {
        BytePrefix(rig.p());
        return Reverse(ReadByte20Raw(rig.p()));
    }

    Rig rig;
    std::vector<uint8_t> image;
};

TEST_P(Pin20, ReadSetUpBringsTheCounterToZeroAndEachStepMovesItOn)
{
    ReadSetup20(rig.p());
    for (size_t a = 0; a < 40; ++a) {
        EXPECT_EQ(readAtCounter(), image[a]) << "address " << a;
        ReadCounterStep(rig.p());
    }
}

TEST_P(Pin20, CounterWrapsAtTheMemorySize)
{
    ReadSetup20(rig.p());
    for (size_t a = 0; a + 1 < GetParam().memory; ++a)
        ReadCounterStep(rig.p());
    EXPECT_EQ(readAtCounter(), image[GetParam().memory - 1]);
    ReadCounterStep(rig.p());
    EXPECT_EQ(readAtCounter(), image[0]);
}

TEST_P(Pin20, OnlyTheRisingEdgeOfRstResetsTheCounter)
{
    auto& p = rig.p();
    // The read set-up without its 0x04 pulse: read mode, but no reset.
    p.SetControlDrive(0x07);
    p.WriteData(0x80);
    p.SetControl(0x05);
    p.SetControl(0x07);
    p.WriteData(0x0C);
    p.SetControl(0x06);
    p.SetControl(0x07);
    EXPECT_NE(readAtCounter(), image[0]) << "the counter does not come up at 000";

    ReadSetup20(p);
    for (int i = 0; i < 5; ++i)
        ReadCounterStep(p);
    // RST from H to 12 V and back is no rising edge from L.
    for (uint8_t latchB : {0x00, 0x80}) {
        p.WriteData(latchB);
        p.SetControl(0x05);
        p.Delay(1);
        p.SetControl(0x07);
    }
    EXPECT_EQ(readAtCounter(), image[5]);

    ReadSetup20(p);
    EXPECT_EQ(readAtCounter(), image[0]);
}

TEST_P(Pin20, Xtal1PulseShorterThan200nsDoesNotStep)
{
    auto& p = rig.p();
    ReadSetup20(p);
    // A counter step with no wait: XTAL1 is high for no time at all.
    p.SetControlDrive(0x07);
    p.WriteData(0x1C);
    p.SetControl(0x06);
    p.SetControl(0x07);
    p.WriteData(0x0C);
    p.SetControl(0x06);
    p.SetControl(0x07);
    EXPECT_EQ(readAtCounter(), image[0]);
}

TEST_P(Pin20, ProgrammingAddressesByCounterSteps)
{
    rig.board->setMemory({});
    const std::vector<uint8_t> bytes{0x12, 0x34, 0x56};
    Program(rig.p(), zandor::kShortTiming, GetParam(), 0x0123, bytes);
    const auto mem = rig.board->memory();
    EXPECT_EQ(mem[0x0122], 0xFF);
    EXPECT_EQ(mem[0x0123], 0x12);
    EXPECT_EQ(mem[0x0124], 0x34);
    EXPECT_EQ(mem[0x0125], 0x56);
    EXPECT_EQ(mem[0x0126], 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Chips, Pin20, testing::Values(kAT89C1051, kAT89C2051, kAT89C4051),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReversalCase {
    const char* options;
    uint8_t chipByte;
    uint8_t portByte;   // what ReadData returns with the lines released
};

// D0..D7 carry P1.7..P1.0. Without the board's pull-ups, P1.0 and P1.1 (no
// internal pull-ups) cannot give a 1: D7 and D6 read 0.
const ReversalCase kReversalCases[] = {
    {"time=virtual", 0x01, 0x80},
    {"time=virtual", 0xA0, 0x05},
    {"time=virtual", 0x0F, 0xF0},
    {"time=virtual", 0xFF, 0xFF},
    {"time=virtual,probe=nopullup", 0xFF, 0x3F},
    {"time=virtual,probe=nopullup", 0xFC, 0x3F},
    {"time=virtual,probe=nopullup", 0x04, 0x20},
};

TEST(Pin20Lines, P1ReachesTheDataLinesInReverseBitOrder)
{
    for (const auto& c : kReversalCases) {
        SCOPED_TRACE(testing::Message() << c.options << " byte 0x" << std::hex << int(c.chipByte));
        Rig rig(c.options);
        rig.board->setMemory({c.chipByte});
        ReadSetup20(rig.p());
        BytePrefix(rig.p());
        EXPECT_EQ(ReadByte20Raw(rig.p()), c.portByte);
    }
}

} // namespace
