// Verify Chip: the port traffic in both families and both programs, and what
// the differing bytes and the answers to them do.
#include "ChipBench.h"

namespace zandor::test {
namespace {

struct Asked {
    uint16_t address;
    uint8_t chip;
    uint8_t file;
};

class Verify : public testing::TestWithParam<const TimingProfile*> {
protected:
    const TimingProfile& profile() const { return *GetParam(); }

    // Verifies `lines` against a chip whose reads are `reads`, answering
    // `answers` at differing bytes; checks the traffic against `walk` framed
    // by the 20-pin read set-up and the closing sequence.
    // BidiMode has no say in the verification: both values give the same.
    int64_t expectVerify(const char* type, std::vector<std::string> lines, std::deque<uint8_t> reads,
                         const Seq& walk, std::deque<bool> answers = {}, std::vector<Asked>* asked = nullptr)
    {
        int64_t count = -1;
        for (uint8_t bidi : {0, 1}) {
            SCOPED_TRACE(std::string(type) + " BidiMode " + std::to_string(bidi));
            Bench b(profile());
            b.state.BidiMode = bidi;
            b.io.script = reads;
            std::deque<bool> left = answers;
            ImageText image = Text(lines);
            WalkHooks hooks;
            hooks.mismatch = [&](uint16_t address, uint8_t chip, uint8_t file) {
                if (asked && bidi == 1)
                    asked->push_back({address, chip, file});
                EXPECT_FALSE(left.empty()) << "unexpected differing byte";
                if (left.empty())
                    return true;
                const bool a = left.front();
                left.pop_front();
                return a;
            };
            count = VerifyImage(b.ctx, ChipType(type), image, hooks);
            const Seq setup = ChipType(type).is20Pin() ? kVerSetup20 : Seq{};
            ExpectTraffic(b.trace.lines, Expand(Cat({setup, walk, kClosing}), profile()));
            EXPECT_TRUE(left.empty()) << "fewer differing bytes than expected";
            verifyFailed = b.state.VerifyFailed;
        }
        return count;
    }
    int verifyFailed = 0;
};

TEST_P(Verify, EndLineFirst)
{
    for (const auto& p : kDeviceParts)
        EXPECT_EQ(expectVerify(p.name.data(), {":00000001FF"}, {}, {}), 0);
    EXPECT_EQ(verifyFailed, 0);
}

TEST_P(Verify, Pin20ReadsAtTheCounterWithBitsReversed)
{
    // Raw 0x01 matches the file's 80, 0x05 matches A0.
    EXPECT_EQ(expectVerify("AT89C2051", {":0200000080A0DE", ":00000001FF"}, {0x01, 0x05},
                           Cat({VerByte20("01"), VerByte20("05")})),
              0);
    EXPECT_EQ(verifyFailed, 0);
    // A first record at 0010: 16 read counter steps first.
    expectVerify("AT89C1051", {":01001000FFF0", ":00000001FF"}, {0xFF},
                 Cat({Times(16, kVerCounterStep), VerByte20("FF")}));
    // A gap of 14 addresses after a record of 2 bytes.
    expectVerify("AT89C4051", {":0200000080A0DE", ":01001000FFF0", ":00000001FF"}, {0x01, 0x05, 0xFF},
                 Cat({VerByte20("01"), VerByte20("05"), Times(14, kVerCounterStep), VerByte20("FF")}));
    EXPECT_EQ(verifyFailed, 0);
}

TEST_P(Verify, Pin40AddressesEveryByteWithUpperNibbleB)
{
    for (const char* type : {"AT89C51-12V", "AT89C51-5V"}) {
        expectVerify(type, {":010ABC005ADF", ":00000001FF"}, {0x5A}, Cat({VerByte40("BC", "BA", "5A"), kDriveBeforeClosing}));
        expectVerify(type, {":020AFF001122C2", ":00000001FF"}, {0x11, 0x22},
                     Cat({VerByte40("FF", "BA", "11"), VerByte40("00", "BB", "22"), kDriveBeforeClosing}));
        // Bit order unchanged on 40 pins.
        expectVerify(type, {":0200000001A05D", ":00000001FF"}, {0x01, 0xA0},
                     Cat({VerByte40("00", "B0", "01"), VerByte40("01", "B0", "A0"), kDriveBeforeClosing}));
        EXPECT_EQ(verifyFailed, 0);
    }
}

TEST_P(Verify, DifferingByteAsksWithAddressChipAndFileByte)
{
    std::vector<Asked> asked;
    // 0x0123 reads FF while the file has 02; Yes goes on.
    const int64_t count = expectVerify("AT89C51-12V", {":020123000203D5", ":00000001FF"}, {0xFF, 0x03},
                                       Cat({VerByte40("23", "B1", "FF"), VerByte40("24", "B1", "03"), kDriveBeforeClosing}),
                                       {true}, &asked);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(verifyFailed, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].address, 0x0123);
    EXPECT_EQ(asked[0].chip, 0xFF);
    EXPECT_EQ(asked[0].file, 0x02);

    // Only 12 address bits reach the chip: a record at 1ABC reads the byte
    // at 0ABC, and the question names 1ABC.
    asked.clear();
    expectVerify("AT89C51-5V", {":011ABC0077B2", ":00000001FF"}, {0x00}, Cat({VerByte40("BC", "BA", "00"), kDriveBeforeClosing}),
                 {true}, &asked);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].address, 0x1ABC);
    EXPECT_EQ(asked[0].chip, 0x00);
    EXPECT_EQ(asked[0].file, 0x77);

    // On 20 pins the chip byte is the reversed raw value.
    asked.clear();
    expectVerify("AT89C2051", {":01000000807F", ":00000001FF"}, {0x02},
                 VerByte20("02"), {true}, &asked);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].address, 0x0000);
    EXPECT_EQ(asked[0].chip, 0x40);
    EXPECT_EQ(asked[0].file, 0x80);
}

// Yes goes on with the byte; No ends the walk at once: the closing sequence
// follows the read of the differing byte (no counter step, no byte end), driving the released data
// lines first so that the 12 V go off. The count that is returned
// tells a No in the middle of a record (not 0) from one at its last byte (0).
TEST_P(Verify, AnswersAtDifferingBytes)
{
    const std::vector<std::string> lines = {":03000000010203F7", ":01001000559A", ":00000001FF"};
    // 20 pins: file bytes 01 02 03 are read as raw 80 40 C0.
    EXPECT_EQ(expectVerify("AT89C2051", lines, {0x80, 0x00}, Cat({VerByte20("80"), VerRead20("00"), kDriveBeforeClosing}), {false}),
              1);
    EXPECT_EQ(verifyFailed, 1);
    EXPECT_EQ(expectVerify("AT89C2051", lines, {0x80, 0x40, 0x00},
                           Cat({VerByte20("80"), VerByte20("40"), VerRead20("00"), kDriveBeforeClosing}), {false}),
              0);
    // Yes in the middle goes on to the next record.
    EXPECT_EQ(expectVerify("AT89C2051", lines, {0x80, 0x00, 0xC0, 0xAA},
                           Cat({VerByte20("80"), VerByte20("00"), VerByte20("C0"), Times(13, kVerCounterStep),
                                VerByte20("AA")}),
                           {true}),
              0);
    // Yes at the last byte of a record goes on too.
    EXPECT_EQ(expectVerify("AT89C2051", lines, {0x80, 0x40, 0x00, 0xAA},
                           Cat({VerByte20("80"), VerByte20("40"), VerByte20("00"), Times(13, kVerCounterStep),
                                VerByte20("AA")}),
                           {true}),
              0);
    EXPECT_EQ(verifyFailed, 1);
    // 40 pins.
    EXPECT_EQ(expectVerify("AT89C51-12V", lines, {0x01, 0xFF},
                           Cat({VerByte40("00", "B0", "01"), VerRead40("01", "B0", "FF"), kDriveBeforeClosing}), {false}),
              1);
    EXPECT_EQ(expectVerify("AT89C51-5V", lines, {0x01, 0x02, 0xFF},
                           Cat({VerByte40("00", "B0", "01"), VerByte40("01", "B0", "02"), VerRead40("02", "B0", "FF"),
                                kDriveBeforeClosing}),
                           {false}),
              0);
}

TEST_P(Verify, StandardSleepsOnceEachComparedByteShortNever)
{
    for (const char* type : {"AT89C4051", "AT89C51-12V"}) {
        Bench b(profile());
        ImageText image = Text({":0400000001020304F2", ":02001000AABB89", ":00000001FF"});
        VerifyImage(b.ctx, ChipType(type), image, {});
        int sleeps = 0;
        for (const auto& l : b.trace.lines)
            if (l.rfind("SLEEP", 0) == 0) {
                EXPECT_EQ(l, "SLEEP 1");
                ++sleeps;
            }
        EXPECT_EQ(sleeps, IsShort(profile()) ? 0 : 6) << type;
        EXPECT_EQ(b.state.VerifyFailed, 1);   // the chip reads FF everywhere
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, Verify, testing::Values(&kStandardTiming, &kShortTiming),
                         [](const auto& info) { return std::string(info.param->name); });

} // namespace
} // namespace zandor::test
