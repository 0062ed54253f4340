// The flash's rules as the datasheets give them, for every chip: programming
// only clears bits, the erase needs 10 ms, the write cycle takes up to 2 ms,
// the PROG pulse lasts 1 to 110 us, and the lock bits act until an erase.

#include <algorithm>

#include <gtest/gtest.h>

#include "BoardSequences.h"

using namespace simtest;

namespace {

class Flash : public testing::TestWithParam<Target> {
protected:
    std::string options(const std::string& more = "") const
    {
        return std::string("time=virtual,chip=") + GetParam().name + more;
    }
    const Target& t() const { return GetParam(); }
};

TEST_P(Flash, ProgrammingOverAProgrammedByteKeepsTheAndOfBoth)
{
    Rig rig(options());
    Program(rig.p(), zandor::kStandardTiming, t(), 0x0040, {0xF0, 0x0F});
    Program(rig.p(), zandor::kStandardTiming, t(), 0x0040, {0x3C, 0xFF});
    const auto mem = rig.board->memory();
    EXPECT_EQ(mem[0x0040], 0x30);
    EXPECT_EQ(mem[0x0041], 0x0F);
    EXPECT_EQ(VerifyRead(rig.p(), zandor::kStandardTiming, t(), 0x0040, 2), (std::vector<uint8_t>{0x30, 0x0F}));
}

TEST_P(Flash, EraseNeedsTenMilliseconds)
{
    struct Case {
        uint32_t pulseMs;
        bool complete;
    } cases[] = {{9, false}, {10, true}, {12, true}, {15, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pulseMs << " ms");
        Rig rig(options());
        const auto image = Pattern(t().memory, 0x40);
        rig.board->setMemory(image);
        rig.board->setLockBits(3);
        Opening(rig.p());
        EraseBody(rig.p(), t(), c.pulseMs);
        Closing(rig.p());
        const auto mem = rig.board->memory();
        const auto blank = std::count(mem.begin(), mem.end(), 0xFF);
        if (c.complete) {
            EXPECT_EQ(blank, t().memory);
            EXPECT_EQ(rig.board->lockBits(), 0);
        } else {
            EXPECT_LT(blank, t().memory) << "an erase cut short leaves bytes programmed";
            EXPECT_NE(mem, image) << "an erase cut short has begun";
            EXPECT_EQ(rig.board->lockBits(), 3);
        }
    }
}

TEST_P(Flash, PulseDuringTheWriteCycleIsLost)
{
    struct Case {
        zandor::Wait afterPulse;
        bool secondKept;
    } cases[] = {{zandor::SleepOf(1), false}, {zandor::SleepOf(2), true}, {zandor::SleepOf(3), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Sleep " << c.afterPulse.n << " after the pulse");
        zandor::TimingProfile prof = zandor::kShortTiming;
        prof.program.afterPulse = c.afterPulse;
        Rig rig(options(), kZandor2Base);
        Program(rig.p(), prof, t(), 0x0010, {0x11, 0x22, 0x33});
        const auto mem = rig.board->memory();
        EXPECT_EQ(mem[0x0010], 0x11);
        EXPECT_EQ(mem[0x0011], c.secondKept ? 0x22 : 0xFF);
    }
}

TEST_P(Flash, ProgPulseMustLastOneTo110Microseconds)
{
    // The programming pulse is held for one delay unit: DelayBase steps of 1 ns.
    struct Case {
        int32_t delayBase;
        bool kept;
    } cases[] = {{500, false},    {999, false},    {1000, true},    {kZandor2Base, true},
                 {kZandorBase, true}, {110000, true}, {110001, false}, {200000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "DelayBase " << c.delayBase);
        Rig rig(options(), c.delayBase);
        Program(rig.p(), zandor::kShortTiming, t(), 0x0010, {0x5A});
        EXPECT_EQ(rig.board->memory()[0x0010], c.kept ? 0x5A : 0xFF);
    }
}

TEST_P(Flash, ModeMustHoldThroughThePulse)
{
    // 0x0D clocks latch B while nSELECTIN stays low: the 12 V go off in the
    // middle of the programming pulse.
    for (bool switchOff : {false, true}) {
        SCOPED_TRACE(switchOff ? "12 V off during the pulse" : "12 V held");
        Rig rig(options());
        auto& p = rig.p();
        Opening(p);
        if (t().pin20) {
            ProgramSetup20(p);
            p.WriteData(Reverse(0x5A));
        } else {
            p.WriteData(0x10);
            p.SetControl(0x06);
            p.SetControl(0x07);
            p.WriteData(t().fiveVolt ? 0xB0 : 0x30);
            p.SetControl(0x05);
            p.SetControl(0x07);
            p.WriteData(0x5A);
        }
        p.Sleep(1);
        p.SetControl(0x0F);
        p.Delay(1);
        if (switchOff) {
            p.WriteData(t().pin20 ? 0x80 : 0xF0);   // latch B bit 7 high: 12 V off
            p.SetControl(0x0D);
            p.SetControl(0x0F);
        }
        p.SetControl(0x07);
        p.Sleep(3);
        Closing(p);
        EXPECT_EQ(rig.board->memory()[t().pin20 ? 0 : 0x10], switchOff ? 0xFF : 0x5A);
    }
}

TEST_P(Flash, LostByteIsToldInTheLog)
{
    TempPath log("violation.log");
    {
        Rig rig(options(",log=" + log.path), 500);
        Program(rig.p(), zandor::kShortTiming, t(), 0x0010, {0x5A});
    }
    const std::string text = ReadFile(log.path);
    EXPECT_NE(text.find("violation"), std::string::npos) << text;
    EXPECT_NE(text.find("5A at 010 lost"), std::string::npos) << text;
}

TEST_P(Flash, LockBitsActUntilAnErase)
{
    struct Case {
        bool bit1, bit2, bit3;
        bool programs, reads;
    } cases[] = {
        {false, false, false, true, true},
        {true, false, false, false, true},
        {false, true, false, true, true},
        {true, true, false, false, false},
        {false, false, true, true, true},     // 40-pin: external execution only
        {true, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bits " << c.bit1 << c.bit2 << c.bit3);
        Rig rig(options());
        auto image = Pattern(t().memory, 0x77);
        image[0x20] = 0xFF;
        rig.board->setMemory(image);
        Lock(rig.p(), t(), c.bit1, c.bit2, c.bit3);
        const bool bit3 = c.bit3 && !t().pin20;
        EXPECT_EQ(rig.board->lockBits(), (c.bit1 ? 1 : 0) | (c.bit2 ? 2 : 0) | (bit3 ? 4 : 0));

        Program(rig.p(), zandor::kStandardTiming, t(), 0x0020, {0x18});
        const uint8_t held = rig.board->memory()[0x20];
        EXPECT_EQ(held, c.programs ? 0x18 : 0xFF);
        const auto read = VerifyRead(rig.p(), zandor::kStandardTiming, t(), 0x001F, 2);
        if (c.reads)
            EXPECT_EQ(read, (std::vector<uint8_t>{image[0x1F], held}));
        else
            EXPECT_EQ(read, (std::vector<uint8_t>{0x00, 0x00})) << "a chip locked against reading gives a fixed byte";

        Erase(rig.p(), t());
        EXPECT_EQ(rig.board->lockBits(), 0);
        EXPECT_EQ(VerifyRead(rig.p(), zandor::kStandardTiming, t(), 0x001F, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
    }
}

INSTANTIATE_TEST_SUITE_P(Chips, Flash, testing::Values(kAT89C51_12V, kAT89C51_5V, kAT89C1051, kAT89C2051, kAT89C4051),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

} // namespace
