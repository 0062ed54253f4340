// Write Chip: the port traffic of the walk in both families, both programs
// and both BidiMode values.
#include "ChipBench.h"

namespace zandor::test {
namespace {

class Program : public testing::TestWithParam<std::tuple<const TimingProfile*, int>> {
protected:
    const TimingProfile& profile() const { return *std::get<0>(GetParam()); }
    bool bidi() const { return std::get<1>(GetParam()) == 1; }

    // Programs `lines` into `type` and checks the traffic against `walk`,
    // framed by the opening sequence (with the 20-pin set-up) and the closing.
    void expectProgram(const char* type, std::vector<std::string> lines, const Seq& walk)
    {
        SCOPED_TRACE(type);
        Bench b(profile());
        b.state.BidiMode = bidi() ? 1 : 0;
        ImageText image = Text(std::move(lines));
        ProgramImage(b.ctx, ChipType(type), image, {});
        const Seq setup = ChipType(type).is20Pin() ? kSetup20 : Seq{};
        ExpectTraffic(b.trace.lines, Expand(Cat({kOpening, setup, walk, kClosing}), profile()));
    }
    Seq byte20(const std::string& onLines) const { return ProgByte20(onLines, bidi()); }
    Seq byte40(const std::string& low, const std::string& high, const std::string& data) const
    {
        return ProgByte40(low, high, data, bidi());
    }
};

TEST_P(Program, EndLineFirstGivesOnlyTheFrame)
{
    for (const auto& p : kDeviceParts)
        expectProgram(p.name.data(), {":00000001FF", ":0200000001A05D"}, {});
    // Only the first two pairs decide: a length-00 record at 0010 ends the walk too.
    expectProgram("AT89C2051", {":00001000F0", ":0200000001A05D", ":00000001FF"}, {});
}

TEST_P(Program, Pin20StepsTheCounterToEachRecordAndReversesBits)
{
    // 0x01 goes out as 0x80 and 0xA0 as 0x05.
    expectProgram("AT89C2051", {":0200000001A05D", ":00000001FF"},
                  Cat({kRecordStart, byte20("80"), byte20("05")}));
    // A first record at 0010 gets 16 counter steps before its first byte.
    expectProgram("AT89C1051", {":01001000FFF0", ":00000001FF"},
                  Cat({Times(16, kCounterStep), kRecordStart, byte20("FF")}));
    // A gap: the counter stands at 0002 after the first record.
    expectProgram("AT89C4051", {":0200000001A05D", ":01001000FFF0", ":00000001FF"},
                  Cat({kRecordStart, byte20("80"), byte20("05"), Times(14, kCounterStep), kRecordStart, byte20("FF")}));
}

TEST_P(Program, Pin40SendsEveryAddressAndUnchangedBytes)
{
    // 0x0ABC: BC on the 0x06 strobe, 3A (12 V) or BA (5 V) on the 0x05 strobe.
    expectProgram("AT89C51-12V", {":010ABC005ADF", ":00000001FF"}, Cat({kRecordStart, byte40("BC", "3A", "5A")}));
    expectProgram("AT89C51-5V", {":010ABC005ADF", ":00000001FF"}, Cat({kRecordStart, byte40("BC", "BA", "5A")}));
    // A record over 0x0AFF goes on at 0x0B00.
    expectProgram("AT89C51-12V", {":020AFF001122C2", ":00000001FF"},
                  Cat({kRecordStart, byte40("FF", "3A", "11"), byte40("00", "3B", "22")}));
    expectProgram("AT89C51-5V", {":020AFF001122C2", ":00000001FF"},
                  Cat({kRecordStart, byte40("FF", "BA", "11"), byte40("00", "BB", "22")}));
    // No bit reversal on 40 pins; the gap needs no steps.
    expectProgram("AT89C51-12V", {":0200000001A05D", ":01001000FFF0", ":00000001FF"},
                  Cat({kRecordStart, byte40("00", "30", "01"), byte40("01", "30", "A0"), kRecordStart,
                       byte40("10", "30", "FF")}));
}

TEST_P(Program, BidiModeZeroSleepsOnceMoreEachByte)
{
    Bench b(profile());
    b.state.BidiMode = bidi() ? 1 : 0;
    ImageText image = Text({":0400000001020304F2", ":00000001FF"});
    ProgramImage(b.ctx, ChipType("AT89C51-5V"), image, {});
    int sleep1 = 0;
    for (const auto& l : b.trace.lines)
        sleep1 += l == "SLEEP 1";
    // zandor sleeps 1 ms after putting each byte on the port, zandor2 waits
    // with a delay there; BidiMode 0 adds one sleep of 1 ms per byte.
    const int perByte = (IsShort(profile()) ? 0 : 1) + (bidi() ? 0 : 1);
    EXPECT_EQ(sleep1, 4 * perByte);
}

INSTANTIATE_TEST_SUITE_P(ProfilesAndBidi, Program,
                         testing::Combine(testing::Values(&kStandardTiming, &kShortTiming), testing::Values(0, 1)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)->name) + "_bidi" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
} // namespace zandor::test
