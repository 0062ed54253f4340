// The 40-pin chips: twelve address bits from the two latches, data on P0,
// and the two variants (12 V and 5 V programming).

#include <algorithm>

#include <gtest/gtest.h>

#include "BoardSequences.h"

using namespace simtest;

namespace {

class Pin40 : public testing::TestWithParam<Target> {
protected:
    Pin40() : rig(std::string("time=virtual,chip=") + GetParam().name) {}
    Rig rig;
};

TEST_P(Pin40, TwelveAddressBitsReachTheChip)
{
    auto& p = rig.p();
    const Target& t = GetParam();
    Opening(p);
    ProgramByte40(p, zandor::kStandardTiming, t, 0x0ABC, 0x5A);
    ProgramByte40(p, zandor::kStandardTiming, t, 0x0AFF, 0x11);
    ProgramByte40(p, zandor::kStandardTiming, t, 0x0B00, 0x22);
    ProgramByte40(p, zandor::kStandardTiming, t, 0x0FFF, 0x33);
    ProgramByte40(p, zandor::kStandardTiming, t, 0x0000, 0x44);
    Closing(p);
    const auto mem = rig.board->memory();
    EXPECT_EQ(mem[0x0ABC], 0x5A);
    EXPECT_EQ(mem[0x0AFF], 0x11);
    EXPECT_EQ(mem[0x0B00], 0x22);
    EXPECT_EQ(mem[0x0FFF], 0x33);
    EXPECT_EQ(mem[0x0000], 0x44);
    EXPECT_EQ(std::count(mem.begin(), mem.end(), 0xFF), 4096 - 5);

    EXPECT_EQ(VerifyRead(p, zandor::kStandardTiming, t, 0x0AFF, 2), (std::vector<uint8_t>{0x11, 0x22}));
    EXPECT_EQ(VerifyRead(p, zandor::kShortTiming, t, 0x0ABC, 1), (std::vector<uint8_t>{0x5A}));
}

TEST_P(Pin40, AddressesFrom1000HexUpFoldOntoTheChip)
{
    auto& p = rig.p();
    Opening(p);
    ProgramByte40(p, zandor::kShortTiming, GetParam(), 0x1ABC, 0x5A);
    Closing(p);
    EXPECT_EQ(rig.board->memory()[0x0ABC], 0x5A);
    EXPECT_EQ(VerifyRead(p, zandor::kShortTiming, GetParam(), 0x1ABC, 1), (std::vector<uint8_t>{0x5A}));
}

TEST_P(Pin40, DataBitsStandOnP0InTheirOwnOrder)
{
    rig.board->setMemory({0x01, 0xA0});
    EXPECT_EQ(VerifyRead(rig.p(), zandor::kStandardTiming, GetParam(), 0, 2), (std::vector<uint8_t>{0x01, 0xA0}));
}

INSTANTIATE_TEST_SUITE_P(Chips, Pin40, testing::Values(kAT89C51_12V, kAT89C51_5V),
                         [](const auto& info) { return info.param.fiveVolt ? std::string("AT89C51_5V")
                                                                           : std::string("AT89C51_12V"); });

struct VariantCase {
    const char* chip;
    const Target* traffic;
    bool programs;
};

// The 12 V part needs 12 V on EA/VPP, the 5 V part H; the other variant's
// bytes leave the chip as it was. Both read with the same traffic.
const VariantCase kVariantCases[] = {
    {"AT89C51-12V", &kAT89C51_12V, true},
    {"AT89C51-12V", &kAT89C51_5V, false},
    {"AT89C51-5V", &kAT89C51_5V, true},
    {"AT89C51-5V", &kAT89C51_12V, false},
};

TEST(Pin40Variants, EachVariantProgramsOnlyWithItsOwnVoltage)
{
    for (const auto& c : kVariantCases) {
        SCOPED_TRACE(testing::Message() << c.chip << " with " << c.traffic->name << " traffic");
        Rig rig(std::string("time=virtual,chip=") + c.chip);
        rig.board->setMemory(std::vector<uint8_t>(4096, 0x0F));
        rig.board->setLockBits(0);
        Program(rig.p(), zandor::kStandardTiming, *c.traffic, 0x0010, {0x03});
        Erase(rig.p(), *c.traffic);
        Lock(rig.p(), *c.traffic, true, false, true);
        const auto mem = rig.board->memory();
        if (c.programs) {
            EXPECT_EQ(std::count(mem.begin(), mem.end(), 0xFF), 4096);
            EXPECT_EQ(rig.board->lockBits(), 0b101);
        } else {
            EXPECT_EQ(mem[0x0010], 0x0F);
            EXPECT_EQ(std::count(mem.begin(), mem.end(), 0x0F), 4096);
            EXPECT_EQ(rig.board->lockBits(), 0);
        }
        EXPECT_EQ(VerifyRead(rig.p(), zandor::kShortTiming, *c.traffic, 0x0010, 1)[0], mem[0x0010]);
    }
}

} // namespace
