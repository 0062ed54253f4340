// How the walks of Write and Verify treat lines that are no plain data
// records, records out of order, a front-end that fails during them, and
// where programming stops when asked to. The walk of the text that finds a
// text they cannot take, before the board is touched, is tested in
// tests/image/HexWalkTest.cpp.
#include "ChipBench.h"

#include "base/Failure.h"

namespace zandor::test {
namespace {

class WalkRules : public testing::TestWithParam<const TimingProfile*> {
protected:
    const TimingProfile& profile() const { return *GetParam(); }

    // Runs Write on `lines` and checks the traffic, framed like every write.
    void expectProgram(const char* type, std::vector<std::string> lines, const Seq& walk)
    {
        SCOPED_TRACE(std::string("Write ") + type);
        Bench b(profile());
        ImageText image = Text(std::move(lines));
        ProgramImage(b.ctx, ChipType(type), image, {});
        const Seq setup = ChipType(type).is20Pin() ? kSetup20 : Seq{};
        ExpectTraffic(b.trace.lines, Expand(Cat({kOpening, setup, walk, kClosing}), profile()));
        EXPECT_EQ(image.lines().front(), ":00000001FF");
    }
    // Runs Verify on `lines` against the chip's reads and checks the traffic.
    void expectVerify(const char* type, std::vector<std::string> lines, std::deque<uint8_t> reads, const Seq& walk)
    {
        SCOPED_TRACE(std::string("Verify ") + type);
        Bench b(profile());
        b.io.script = std::move(reads);
        ImageText image = Text(std::move(lines));
        EXPECT_EQ(VerifyImage(b.ctx, ChipType(type), image, {}), 0);
        const Seq setup = ChipType(type).is20Pin() ? kVerSetup20 : Seq{};
        ExpectTraffic(b.trace.lines, Expand(Cat({setup, walk, kClosing}), profile()));
        EXPECT_EQ(b.state.VerifyFailed, 0);
        EXPECT_EQ(image.lines().front(), ":00000001FF");
    }
};

// Extended address records (02, 04) and start addresses (03, 05) carry no
// code: nothing of them reaches the board, not even counter steps.
TEST_P(WalkRules, RecordsOfOtherTypesAreSkipped)
{
    const std::vector<std::string> lines = {":020000040000FA", ":0200000001A05D", ":04000005000000CD2A",
                                            ":020000021000EC", ":01001000FFF0", ":0400000300001234B3", ":00000001FF"};
    expectProgram("AT89C2051", lines,
                  Cat({kRecordStart, ProgByte20("80", true), ProgByte20("05", true), Times(14, kCounterStep),
                       kRecordStart, ProgByte20("FF", true)}));
    expectProgram("AT89C51-12V", lines,
                  Cat({kRecordStart, ProgByte40("00", "30", "01", true), ProgByte40("01", "30", "A0", true),
                       kRecordStart, ProgByte40("10", "30", "FF", true)}));
    expectVerify("AT89C2051", lines, {0x80, 0x05, 0xFF},
                 Cat({VerByte20("80"), VerByte20("05"), Times(14, kVerCounterStep), VerByte20("FF")}));
    expectVerify("AT89C51-5V", lines, {0x01, 0xA0, 0xFF},
                 Cat({VerByte40("00", "B0", "01"), VerByte40("01", "B0", "A0"), VerByte40("10", "B0", "FF"),
                      kDriveBeforeClosing}));
}

// A 20-pin record below the chip's counter: the set-up runs again, bringing
// the counter to 0, and the walk steps forward from there.
TEST_P(WalkRules, Pin20RecordBelowTheCounterRestartsTheCounter)
{
    // Out of order: 0010 first, then 0000.
    const std::vector<std::string> unordered = {":01001000FFF0", ":0200000001A05D", ":00000001FF"};
    expectProgram("AT89C4051", unordered,
                  Cat({Times(16, kCounterStep), kRecordStart, ProgByte20("FF", true), kSetup20, kRecordStart,
                       ProgByte20("80", true), ProgByte20("05", true)}));
    expectVerify("AT89C4051", unordered, {0xFF, 0x80, 0x05},
                 Cat({Times(16, kVerCounterStep), VerByte20("FF"), kVerSetup20, VerByte20("80"), VerByte20("05")}));
    // Overlapping: 0000..0003, then 0002..0003.
    const std::vector<std::string> overlapping = {":0400000001020304F2", ":0200020055AAFD", ":00000001FF"};
    expectProgram("AT89C1051", overlapping,
                  Cat({kRecordStart, ProgByte20("80", true), ProgByte20("40", true), ProgByte20("C0", true),
                       ProgByte20("20", true), kSetup20, Times(2, kCounterStep), kRecordStart, ProgByte20("AA", true),
                       ProgByte20("55", true)}));
    expectVerify("AT89C1051", overlapping, {0x80, 0x40, 0xC0, 0x20, 0xAA, 0x55},
                 Cat({VerByte20("80"), VerByte20("40"), VerByte20("C0"), VerByte20("20"), kVerSetup20,
                      Times(2, kVerCounterStep), VerByte20("AA"), VerByte20("55")}));
    // The 40-pin types address every byte and need nothing of the kind.
    expectProgram("AT89C51-12V", unordered,
                  Cat({kRecordStart, ProgByte40("10", "30", "FF", true), kRecordStart,
                       ProgByte40("00", "30", "01", true), ProgByte40("01", "30", "A0", true)}));
}

// A length of 00 with an address high byte other than 00 is no end line: the
// line is passed over as a record without bytes.
TEST_P(WalkRules, LengthZeroLineThatIsNoEndLineIsSkipped)
{
    const std::vector<std::string> lines = {":00123400BA", ":0200000001A05D", ":00FF000001", ":00000001FF"};
    expectProgram("AT89C2051", lines, Cat({kRecordStart, ProgByte20("80", true), ProgByte20("05", true)}));
    expectProgram("AT89C51-5V", lines,
                  Cat({kRecordStart, ProgByte40("00", "B0", "01", true), ProgByte40("01", "B0", "A0", true)}));
    expectVerify("AT89C2051", lines, {0x80, 0x05}, Cat({VerByte20("80"), VerByte20("05")}));
    expectVerify("AT89C51-12V", lines, {0x01, 0xA0},
                 Cat({VerByte40("00", "B0", "01"), VerByte40("01", "B0", "A0"), kDriveBeforeClosing}));
}

// A walk that stops on an error (here its front-end's, after the first
// record) leaves the board idle (the closing sequence follows at once) and
// passes the error on. The lines done are gone; the line after them is first.
TEST_P(WalkRules, ErrorRunsTheClosingSequenceAndRethrows)
{
    struct Case {
        const char* type;
        Seq writeWalk;
        Seq verifyWalk;
    };
    const std::vector<std::string> lines = {":0200000001A05D", ":01001000FFF0", ":00000001FF"};
    const Case cases[] = {
        {"AT89C2051", Cat({kRecordStart, ProgByte20("80", true), ProgByte20("05", true)}),
         Cat({VerByte20("80"), VerByte20("05")})},
        {"AT89C51-12V", Cat({kRecordStart, ProgByte40("00", "30", "01", true), ProgByte40("01", "30", "A0", true)}),
         Cat({VerByte40("00", "B0", "01"), VerByte40("01", "B0", "A0"), kDriveBeforeClosing})},
    };
    WalkHooks failing;
    failing.progress = [](uint32_t, uint32_t) { throw FailureError(Failure{.detail = "the front-end failed"}); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const Seq setupW = ChipType(c.type).is20Pin() ? kSetup20 : Seq{};
        const Seq setupV = ChipType(c.type).is20Pin() ? kVerSetup20 : Seq{};
        {
            Bench b(profile());
            ImageText image = Text(lines);
            EXPECT_THROW(ProgramImage(b.ctx, ChipType(c.type), image, failing), FailureError);
            ExpectTraffic(b.trace.lines, Expand(Cat({kOpening, setupW, c.writeWalk, kClosing}), profile()));
            EXPECT_EQ(image.lineCount(), 2u);
        }
        {
            Bench b(profile());
            // The chip holds 01 A0 at 0000 (a 20-pin chip gives them as 80 05).
            b.io.script = ChipType(c.type).is20Pin() ? std::deque<uint8_t>{0x80, 0x05} : std::deque<uint8_t>{0x01, 0xA0};
            ImageText image = Text(lines);
            EXPECT_THROW(VerifyImage(b.ctx, ChipType(c.type), image, failing), FailureError);
            ExpectTraffic(b.trace.lines, Expand(Cat({setupV, c.verifyWalk, kClosing}), profile()));
            EXPECT_EQ(b.state.VerifyFailed, 0);
            EXPECT_EQ(image.lineCount(), 2u);
        }
    }
}

TEST_P(WalkRules, ReadStoppedByItsCallerStillClosesThePort)
{
    Bench b(profile());
    ImageText image;
    WalkHooks hooks;
    hooks.progress = [](uint32_t, uint32_t) { throw FailureError(Failure{.detail = "stopped"}); };
    EXPECT_THROW(ReadChip(b.ctx, ChipType("AT89C51-12V"), image, hooks), FailureError);
    ASSERT_GE(b.trace.lines.size(), kClosing.size());
    const Seq tail(b.trace.lines.end() - static_cast<std::ptrdiff_t>(kClosing.size()), b.trace.lines.end());
    EXPECT_EQ(tail, kClosing);
    EXPECT_EQ(image.lineCount(), 1u);
}

// Progress after every line: data bytes done so far, of all the image's.
TEST_P(WalkRules, ProgressCountsDataBytes)
{
    const std::vector<std::string> lines = {":020000040000FA", ":0200000001A05D", ":01001000FFF0", ":00000001FF"};
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0, 3}, {2, 3}, {3, 3}};
    for (const bool verify : {false, true}) {
        Bench b(profile());
        ImageText image = Text(lines);
        std::vector<std::pair<uint32_t, uint32_t>> calls;
        WalkHooks hooks;
        hooks.progress = [&](uint32_t done, uint32_t total) { calls.emplace_back(done, total); };
        hooks.mismatch = [](uint16_t, uint8_t, uint8_t) { return true; };
        if (verify)
            VerifyImage(b.ctx, ChipType("AT89C2051"), image, hooks);
        else
            ProgramImage(b.ctx, ChipType("AT89C2051"), image, hooks);
        EXPECT_EQ(calls, expected) << (verify ? "Verify" : "Write");
    }
}

// A stop asked for before the first byte sends nothing; one asked for
// later ends the walk after the byte in hand, with the closing sequence.
TEST_P(WalkRules, ProgrammingStopsBetweenBytes)
{
    const ByteSegments plan = WalkHexText(Text({":10000000000102030405060708090A0B0C0D0E0F78", ":0200000001A05D",
                                                ":00000001FF"})).bytes;
    for (const auto& part : kDeviceParts) {
        SCOPED_TRACE(part.name);
        for (const int stopAfter : {0, 1}) {
            Bench b(profile());
            int asked = 0;
            WalkHooks h;
            h.stop = [&] { return asked++ == stopAfter; };
            EXPECT_THROW(ProgramPlan(b.ctx, part, plan, h), ChipFault);
            if (stopAfter == 0) {
                EXPECT_TRUE(b.trace.lines.empty());
            } else {
                ASSERT_GE(b.trace.lines.size(), kClosing.size());
                EXPECT_EQ(Seq(b.trace.lines.end() - static_cast<std::ptrdiff_t>(kClosing.size()), b.trace.lines.end()),
                          kClosing);
                EXPECT_EQ(std::count(b.trace.lines.begin(), b.trace.lines.end(), "C 0F"), 1)
                    << "the first byte only, its pulse complete";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, WalkRules, testing::Values(&kStandardTiming, &kShortTiming),
                         [](const auto& info) { return std::string(info.param->name); });

} // namespace
} // namespace zandor::test
