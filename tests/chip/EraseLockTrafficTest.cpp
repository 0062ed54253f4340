// Clear Chip and Lock Chip: the port traffic of every chip type in both
// programs (the two commands have no waits of their own that differ).
#include "ChipBench.h"

namespace zandor::test {
namespace {

class EraseLock : public testing::TestWithParam<const TimingProfile*> {};

TEST_P(EraseLock, EraseTrafficOfEveryType)
{
    struct Case {
        const char* type;
        Seq erase;
    };
    const Case cases[] = {
        {"AT89C1051", kErase20},
        {"AT89C2051", kErase20},
        {"AT89C4051", kErase20},
        {"AT89C51-12V", Erase40("40")},
        {"AT89C51-5V", Erase40("C0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        for (uint8_t bidi : {0, 1}) {
            Bench b(*GetParam());
            b.state.BidiMode = bidi;
            EraseChip(b.ctx, ChipType(c.type));
            ExpectTraffic(b.trace.lines, Cat({kOpening, c.erase, kClosing}));
        }
    }
}

// The control register during the erase pulse: on the 40-pin types the
// direction bit set by 0x27 is carried through 0x23 into 0x0B.
TEST_P(EraseLock, ErasePulseHoldsControlValue)
{
    struct Case {
        const char* type;
        uint32_t sleepMs;
        uint8_t lowSixBits;
    };
    for (const Case c : {Case{"AT89C51-12V", 12, 0x2B}, Case{"AT89C51-5V", 12, 0x2B}, Case{"AT89C2051", 15, 0x0B}}) {
        SCOPED_TRACE(c.type);
        Bench b(*GetParam());
        EraseChip(b.ctx, ChipType(c.type));
        int found = 0;
        for (const auto& h : b.io.holds)
            if (h.sleep && h.n == c.sleepMs) {
                EXPECT_EQ(h.control & 0x3F, c.lowSixBits);
                ++found;
            }
        EXPECT_EQ(found, 1);
        EXPECT_EQ(b.io.control & 0x3F, 0x27);   // left idle, lines released
        EXPECT_EQ(b.io.data, 0x00);
    }
}

TEST_P(EraseLock, LockBitsInOrder)
{
    struct Case {
        const char* type;
        bool bit1, bit2, bit3;
        Seq bits;
        const char* sent;   // the bits that went out
    };
    const Case cases[] = {
        {"AT89C2051", true, true, false, Cat({kOpening1to9, Lock20("CC"), kOpening1to9, Lock20("C0")}),
         "12"},
        {"AT89C1051", false, true, false, Cat({kOpening1to9, Lock20("C0")}), "2"},
        {"AT89C4051", true, false, false, Cat({kOpening1to9, Lock20("CC")}), "1"},
        // Bit 3 does not exist on the 20-pin types: a tick for it is ignored.
        {"AT89C4051", true, false, true, Cat({kOpening1to9, Lock20("CC")}), "1"},
        {"AT89C51-5V", true, true, true,
         Cat({kOpening1to9, Lock40("F0"), kOpening1to9, Lock40("C0"), kOpening1to9, LockBit3("E0")}),
         "123"},
        {"AT89C51-12V", true, true, true,
         Cat({kOpening1to9, Lock40("70"), kOpening1to9, Lock40("40"), kOpening1to9, LockBit3("60")}),
         "123"},
        {"AT89C51-12V", true, false, true, Cat({kOpening1to9, Lock40("70"), kOpening1to9, LockBit3("60")}),
         "13"},
        {"AT89C51-5V", false, false, true, Cat({kOpening1to9, LockBit3("E0")}), "3"},
    };
    for (const auto& c : cases) {
        for (uint8_t bidi : {0, 1}) {
            SCOPED_TRACE(std::string(c.type) + " bits " + c.sent + " BidiMode " + std::to_string(bidi));
            Bench b(*GetParam());
            b.state.BidiMode = bidi;
            const LockBits sent = LockChip(b.ctx, ChipType(c.type), c.bit1, c.bit2, c.bit3);
            std::string bits;
            for (int i = 0; i < 3; ++i)
                if (sent.bit[i])
                    bits += static_cast<char>('1' + i);
            EXPECT_EQ(bits, c.sent);
            // Lock bit 3 ends with the data lines released.
            const bool released = c.bit3 && !ChipType(c.type).is20Pin();
            ExpectTraffic(b.trace.lines, Cat({{"D 07"}, c.bits, released ? kClosingReleased : kClosing}));
        }
    }
}

TEST_P(EraseLock, NoLockBitTickedGivesOnlyDriveAndClosing)
{
    const std::pair<const char*, bool> cases[] = {
        {"AT89C2051", false}, {"AT89C51-12V", false}, {"AT89C4051", true}};   // 4051: bit 3 ticked but hidden
    for (const auto& [type, bit3] : cases) {
        SCOPED_TRACE(type);
        Bench b(*GetParam());
        EXPECT_FALSE(LockChip(b.ctx, ChipType(type), false, false, bit3).any());
        ExpectTraffic(b.trace.lines, Cat({{"D 07"}, kClosing}));
    }
}

// The bit-3 sequence leaves the direction bit set; the closing sequence's
// first steps run with the data lines released and its SetControlDrive
// clears the bit.
TEST_P(EraseLock, LockBit3CarriesDirectionBit)
{
    Bench b(*GetParam());
    LockChip(b.ctx, ChipType("AT89C51-12V"), false, false, true);
    std::vector<uint8_t> sleeps;
    for (const auto& h : b.io.holds)
        if (h.sleep)
            sleeps.push_back(h.control & 0x3F);
    EXPECT_EQ(sleeps, std::vector<uint8_t>{0x23});
    EXPECT_EQ(b.io.control & 0x3F, 0x27);
}

INSTANTIATE_TEST_SUITE_P(Profiles, EraseLock, testing::Values(&kStandardTiming, &kShortTiming),
                         [](const auto& info) { return std::string(info.param->name); });

} // namespace
} // namespace zandor::test
