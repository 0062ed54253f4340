// The chip commands walk the records that the check of the text found (the
// walk plan), not the text itself. Whatever the text, the board must see
// exactly the traffic the walk of the text gives, and the view must lose
// the same lines.
#include "ChipBench.h"

#include <random>

#include "base/Errors.h"

namespace zandor::test {
namespace {

// Texts with everything the walk treats apart: records out of order (the
// 20-pin counter starts again), records across a 256-byte page, lines that
// carry no code (extended and start addresses, a length of 00 with an
// address, type 01 with data), a one-digit pair at the very end, and lines
// after the end line.
const std::vector<std::vector<std::string>> kTexts = {
    {":10000000000102030405060708090A0B0C0D0E0F78", ":0200000001A05D", ":00000001FF"},
    {":0200F00001A06D", ":1000F800000102030405060708090A0B0C0D0E0F80", ":00000001FF", ":0100000055AA"},
    {":020000040000FA", ":04000003000000F009", ":00123400BA", ":01001000FFF0", ":02000002000FED",
     ":0300200001020FCB", ":00000001FF"},
    {":03004000123456", ":020010000102EB", ":00000001FF"},
    {":0100050001F9", ":00000001F"},
};

Seq TrafficOf(const TimingProfile& profile, uint8_t bidi, const std::deque<uint8_t>& reads,
              const std::function<void(Bench&)>& run)
{
    Bench b(profile);
    b.state.BidiMode = bidi;
    b.io.script = reads;
    run(b);
    return b.trace.lines;
}

class WalkPlanTraffic : public testing::TestWithParam<const TimingProfile*> {};

TEST_P(WalkPlanTraffic, PlanGivesTheTrafficOfTheText)
{
    const TimingProfile& profile = *GetParam();
    std::mt19937 random(7);
    for (const auto& lines : kTexts) {
        SCOPED_TRACE(lines.front());
        const WalkPlan plan = PlanWalk(Text(lines));
        std::deque<uint8_t> reads;
        for (int i = 0; i < 64; ++i)
            reads.push_back(static_cast<uint8_t>(random() % 4 == 0 ? random() : 0xFF));
        for (const auto& part : kDeviceParts) {
            SCOPED_TRACE(part.name);
            for (const uint8_t bidi : {0, 1}) {
                ImageText textView = Text(lines), planView = Text(lines);
                const auto viaText = TrafficOf(profile, bidi, {}, [&](Bench& b) {
                    ProgramImage(b.ctx, part, textView, {});
                });
                const auto viaPlan = TrafficOf(profile, bidi, {}, [&](Bench& b) {
                    ProgramPlan(b.ctx, part, plan, &planView, {});
                });
                EXPECT_EQ(viaPlan, viaText) << "write, BidiMode " << int(bidi);
                EXPECT_EQ(planView.lines(), textView.lines());

                // Verification, with differing bytes answered Yes, then a No
                // at the second differing byte.
                for (const int noAt : {-1, 1}) {
                    ImageText textV = Text(lines), planV = Text(lines);
                    int64_t textCount = 0, planCount = 0;
                    auto hooksFor = [noAt](int& seen) {
                        WalkHooks h;
                        h.mismatch = [noAt, &seen](uint16_t, uint8_t, uint8_t) { return seen++ != noAt; };
                        return h;
                    };
                    int seenText = 0, seenPlan = 0;
                    const auto vText = TrafficOf(profile, bidi, reads, [&](Bench& b) {
                        textCount = VerifyImage(b.ctx, part, textV, hooksFor(seenText));
                    });
                    const auto vPlan = TrafficOf(profile, bidi, reads, [&](Bench& b) {
                        planCount = VerifyPlan(b.ctx, part, plan, &planV, hooksFor(seenPlan));
                    });
                    EXPECT_EQ(vPlan, vText) << "verify, No at " << noAt;
                    EXPECT_EQ(planCount, textCount);
                    EXPECT_EQ(seenPlan, seenText);
                    EXPECT_EQ(planV.lines(), textV.lines());
                }
            }
        }
    }
}

// A stop asked for before the first byte sends nothing; one asked for
// later ends the walk after the byte in hand, with the closing sequence.
TEST_P(WalkPlanTraffic, StopPoints)
{
    const TimingProfile& profile = *GetParam();
    const WalkPlan plan = PlanWalk(Text(kTexts[0]));
    for (const auto& part : kDeviceParts) {
        SCOPED_TRACE(part.name);
        for (const int stopAfter : {0, 1}) {
            Bench b(profile);
            int asked = 0;
            WalkHooks h;
            h.stop = [&] { return asked++ == stopAfter; };
            EXPECT_THROW(ProgramPlan(b.ctx, part, plan, nullptr, h), ChipFault);
            if (stopAfter == 0) {
                EXPECT_TRUE(b.trace.lines.empty());
            } else {
                ASSERT_GE(b.trace.lines.size(), kClosing.size());
                EXPECT_EQ(Seq(b.trace.lines.end() - static_cast<std::ptrdiff_t>(kClosing.size()), b.trace.lines.end()),
                          kClosing);
                EXPECT_EQ(std::count(b.trace.lines.begin(), b.trace.lines.end(), "C 0F"), 1)
                    << "the first byte only, its pulse complete";
            }
            EXPECT_EQ(b.state.CounterLow, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, WalkPlanTraffic, testing::Values(&kStandardTiming, &kShortTiming),
                         [](const auto& info) { return std::string(info.param->name); });

} // namespace
} // namespace zandor::test

namespace zandor::test {
namespace {

// Bytes the chip does not have are refused before the board is touched:
// they would land at a wrapped address, or at the low addresses when an
// extended address record is passed over.
TEST(AddressRefusal, BytesBeyondTheChip)
{
    struct Case {
        const char* chip;
        std::vector<std::string> lines;
        const char* refusal;   // the start of the refusal; "" when accepted
    };
    const Case cases[] = {
        {"AT89C2051", {":040F000012345678D9", ":00000001FF"}, "Line 1: address 0F00 is beyond the 2048 bytes of the AT89C2051 (0000 to 07FF)"},
        {"AT89C2051", {":0200000001A05D", ":0407FE0012345678E3", ":00000001FF"}, "Line 2: address 0800 is beyond"},
        {"AT89C2051", {":0407FC0012345678E5", ":00000001FF"}, ""},
        {"AT89C1051", {":01040000AA51", ":00000001FF"}, "Line 1: address 0400 is beyond the 1024 bytes of the AT89C1051"},
        {"AT89C51-12V", {":01FFFF00AA57", ":00000001FF"}, "Line 1: address FFFF is beyond the 4096 bytes"},
        {"AT89C51-5V", {":01100000AA45", ":00000001FF"}, "Line 1: address 1000 is beyond"},
        {"AT89C4051", {":020000040000FA", ":0100000055AA", ":00000001FF"}, ""},
        {"AT89C4051", {":020000040001F9", ":0100000055AA", ":00000001FF"}, "Line 1: an extended address record (type 04)"},
        {"AT89C51-12V", {":020000021000EC", ":0100000055AA", ":00000001FF"}, "Line 1: an extended address record (type 02)"},
        // A base of 16 bytes would not fit any address: malformed, whatever its value.
        {"AT89C51-12V", {":0100000055AA", ":10007002F3227F01EFF4F590907530C00712006211", ":00000001FF"},
         "Line 2: an extended address record (type 02) must hold 2 data bytes, this one holds 16"},
        {"AT89C4051", {":0100000055AA", ":03000004000000F9", ":00000001FF"},
         "Line 2: an extended address record (type 04) must hold 2 data bytes, this one holds 3"},
        {"AT89C51-12V", {":0100000055AA", ":00000001FF", ":01FFFF00AA57"}, ""},   // after the end line: never walked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.front());
        const std::string refusal = AddressRefusal(PlanWalk(Text(c.lines)), ChipType(c.chip));
        if (*c.refusal == '\0')
            EXPECT_EQ(refusal, "");
        else
            EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
    }
}

} // namespace
} // namespace zandor::test
