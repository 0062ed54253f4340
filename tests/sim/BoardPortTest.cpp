// The PC side of the board: the control pins with the PC's inversions, the
// two strobes and their latches, the data lines released or driven.

#include <gtest/gtest.h>

#include "BoardSequences.h"

using namespace simtest;

namespace {

struct PinCase {
    uint8_t control;
    bool nStrobe, nAutoFd, nInit, nSelectIn, released;
};

// Bits 0, 1 and 3 drive their pins inverted, bit 2 (Init) does not.
const PinCase kPinCases[] = {
    {0x07, false, false, true, true, false},   // rest
    {0x06, true, false, true, true, false},    // the 0x06 strobe
    {0x05, false, true, true, true, false},    // the 0x05 strobe
    {0x04, true, true, true, true, false},
    {0x0F, false, false, true, false, false},
    {0x0B, false, false, false, false, false},
    {0x23, false, false, false, true, true},
    {0x27, false, false, true, true, true},
};

TEST(BoardPort, ControlRegisterDrivesThePinsWithThePcInversions)
{
    Rig rig("time=virtual");
    rig.board->leaveNotIdleOnPurpose();   // the registers are poked one by one
    for (const auto& c : kPinCases) {
        SCOPED_TRACE(testing::Message() << "control 0x" << std::hex << int(c.control));
        rig.board->writeControl(c.control);
        const auto s = rig.board->signals();
        EXPECT_EQ(s.nStrobe, c.nStrobe);
        EXPECT_EQ(s.nAutoFd, c.nAutoFd);
        EXPECT_EQ(s.nInit, c.nInit);
        EXPECT_EQ(s.nSelectIn, c.nSelectIn);
        EXPECT_EQ(s.released, c.released);
    }
}

struct StrobeCase {
    const char* name;
    uint8_t pulse;
    bool drive;      // written with SetControlDrive
    bool loadsA, loadsB;
};

const StrobeCase kStrobeCases[] = {
    {"0x06 strobe", 0x06, false, true, false},
    {"0x05 strobe", 0x05, false, false, true},
    {"0x04 pulse", 0x04, true, false, false},
    {"0x0F pulse", 0x0F, false, false, false},
    {"0x0B pulse", 0x0B, false, false, false},
    {"0x23 pulse", 0x23, false, false, false},
};

TEST(BoardPort, EachStrobeLoadsItsLatchAndOnlyItsLatch)
{
    for (const auto& c : kStrobeCases) {
        SCOPED_TRACE(c.name);
        Rig rig("time=virtual");
        auto& p = rig.p();
        const auto before = rig.board->signals();
        p.SetControlDrive(0x07);
        p.WriteData(0xA5);
        p.Delay(1);
        if (c.drive)
            p.SetControlDrive(c.pulse);
        else
            p.SetControl(c.pulse);
        p.Delay(1);
        p.SetControlDrive(0x07);
        const auto after = rig.board->signals();
        EXPECT_EQ(after.latchA, c.loadsA ? 0xA5 : before.latchA);
        EXPECT_EQ(after.latchB, c.loadsB ? 0xA5 : before.latchB);
    }
}

TEST(BoardPort, LatchKeepsItsByteWhenTheLinesChangeAfterTheStrobe)
{
    Rig rig("time=virtual");
    auto& p = rig.p();
    p.WriteData(0x8C);
    p.SetControl(0x06);
    p.SetControl(0x07);
    p.WriteData(0x11);
    EXPECT_EQ(rig.board->signals().latchA, 0x8C);
}

struct ProbeCase {
    const char* options;
    uint8_t expected;
};

// What the start-up probe reads on the idle board.
const ProbeCase kProbeCases[] = {
    {"time=virtual", 0xFF},
    {"time=virtual,probe=bidi", 0xFF},
    {"time=virtual,probe=spp", 0x03},
    {"time=virtual,probe=nopullup", 0x00},
    {"time=virtual,chip=AT89C51-12V", 0xFF},
    {"time=virtual,chip=AT89C51-5V,probe=spp", 0x03},
    {"time=virtual,chip=AT89C4051,probe=nopullup", 0x00},
    {"time=real", 0xFF},
};

TEST(BoardPort, StartUpProbeReadsWhatThePortAndThePullUpsGive)
{
    for (const auto& c : kProbeCases) {
        SCOPED_TRACE(c.options);
        Rig rig(c.options);
        EXPECT_EQ(Probe(rig.p()), c.expected);
        // The probe leaves the lines released with the rest value.
        EXPECT_EQ(rig.board->readControl() & 0x3F, 0x27);
    }
}

TEST(BoardPort, DrivenLinesReadBackThePcByte)
{
    Rig rig("time=virtual");
    auto& p = rig.p();
    p.SetControlDrive(0x07);
    p.WriteData(0x3C);
    EXPECT_EQ(p.ReadData(), 0x3C);
    // Released: the byte stays in the register but no longer on the lines.
    p.SetControl(0x27);
    EXPECT_EQ(p.ReadData(), 0xFF);
    p.SetControlDrive(0x07);
    EXPECT_EQ(p.ReadData(), 0x3C);
}

TEST(BoardPort, StrobeWithReleasedLinesTakesWhatTheLinesCarry)
{
    // The opening right after the probe gives its 0x05 strobe with the lines
    // still released: latch B takes the pull-ups, not the 0x80 in the register.
    struct Case {
        const char* options;
        uint8_t latchB;
    } cases[] = {{"time=virtual", 0xFF}, {"time=virtual,probe=nopullup", 0x00}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        Rig rig(c.options);
        rig.board->leaveNotIdleOnPurpose();   // stopped in the middle of the opening
        Probe(rig.p());
        OpeningSteps1to9(rig.p());
        EXPECT_EQ(rig.board->signals().latchB, c.latchB);
    }
}

TEST(BoardPort, ClosingSwitchesThe12VoltsOff)
{
    Rig rig("time=virtual");
    auto& p = rig.p();
    p.WriteData(0x00);
    p.SetControl(0x05);
    p.SetControl(0x07);
    EXPECT_TRUE(rig.board->signals().vpp12);
    Closing(p);
    EXPECT_FALSE(rig.board->signals().vpp12);
    EXPECT_TRUE(rig.board->signals().released);
}

} // namespace
