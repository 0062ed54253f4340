// Reading the chip's signature: the read-out's sequences with only the mode
// bytes changed, against a recording port and against the simulated board
// with each type, an empty socket and the wrong chip in the socket.
#include "ChipBench.h"

#include <memory>

#include "chip/ChipSignature.h"
#include "words/ChipWords.h"
#include "tests/chip/SimStation.h"

namespace zandor::test {
namespace {

// The read-out's 20-pin set-up and counter step with the mode byte 0x00 in
// place of 0x0C (0x80 in place of 0x8C during the reset, 0x10 for 0x1C).
const Seq kSigSetup20 = {"D 07", "W 80", "DELAY 1", "C 06", "DELAY 20", "C 07", "DELAY 20", "D 04",
                         "DELAY 40", "D 07", "W 80", "DELAY 1", "C 05", "DELAY 1", "C 07", "DELAY 1",
                         "W 00", "DELAY 1", "C 06", "DELAY 20", "C 07", "DELAY 20"};
const Seq kSigCounterStep = {"D 07", "W 10", "DELAY 1", "C 06", "DELAY 4", "C 07",
                             "DELAY 20", "W 00", "DELAY 1", "C 06", "DELAY 4", "C 07"};

Seq SigByte20(const std::string& raw) { return Cat({kReadPrefix, {"C 27", "DELAY 10", "R " + raw, "DELAY 1"}, kSigCounterStep}); }

TEST(SignatureTraffic, Pin20IsTheReadOutWithTheModePinsLow)
{
    Bench b(kStandardTiming);
    b.io.script = {0x78, 0x84};   // 1E and 21 with their bit order reversed
    const auto bytes = ReadSignature(b.ctx, ChipType("AT89C2051"));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x1E, 0x21}));
    ExpectTraffic(b.trace.lines, Cat({{"D 07"}, kSigSetup20, SigByte20("78"), SigByte20("84"), kClosing}));
}

TEST(SignatureTraffic, Pin40IsTheReadOutWithUpperNibble8From030)
{
    Bench b(kShortTiming);   // the read-out's waits in both programs
    b.io.script = {0x1E, 0x51, 0x05};
    const auto bytes = ReadSignature(b.ctx, ChipType("AT89C51-5V"));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x1E, 0x51, 0x05}));
    ExpectTraffic(b.trace.lines, Cat({{"D 07"}, kReadPrefix, ReadByte40("30", "80", "1E"), kReadPrefix,
                                        ReadByte40("31", "80", "51"), kReadPrefix, ReadByte40("32", "80", "05"),
                                        kClosingReleased}));
}

TEST(SignatureTraffic, ReadOutKeepsItsModeBytes)
{
    Bench b(kStandardTiming);
    ImageText image;
    ReadChip(b.ctx, ChipType("AT89C1051"), image, {});
    const Seq t = b.trace.lines;
    ExpectTraffic(Seq(t.begin(), t.begin() + 1 + static_cast<std::ptrdiff_t>(kReadSetup20.size())),
                  Cat({{"D 07"}, kReadSetup20}));
}

struct SimCase {
    const char* options;     // the board
    const char* selected;    // the type whose family's sequence is run
    std::vector<uint8_t> bytes;
    const char* named;       // IdentifySignature's text
};

const SimCase kSimCases[] = {
    {"chip=AT89C1051", "AT89C1051", {0x1E, 0x11}, "AT89C1051"},
    {"chip=AT89C2051", "AT89C2051", {0x1E, 0x21}, "AT89C2051"},
    {"chip=AT89C4051", "AT89C4051", {0x1E, 0x41}, "AT89C4051"},
    {"chip=AT89C51-12V", "AT89C51-12V", {0x1E, 0x51, 0xFF}, "AT89C51-12V"},
    {"chip=AT89C51-5V", "AT89C51-5V", {0x1E, 0x51, 0x05}, "AT89C51-5V"},
    // The wrong chip of the same family names itself.
    {"chip=AT89C4051", "AT89C2051", {0x1E, 0x41}, "AT89C4051"},
    {"chip=AT89C1051", "AT89C4051", {0x1E, 0x11}, "AT89C1051"},
    {"chip=AT89C51-5V", "AT89C51-12V", {0x1E, 0x51, 0x05}, "AT89C51-5V"},
    {"chip=AT89C51-12V", "AT89C51-5V", {0x1E, 0x51, 0xFF}, "AT89C51-12V"},
    // A chip of the other family is not reached by the sequence.
    {"chip=AT89C51-12V", "AT89C2051", {0xFF, 0xFF}, kNoChipAnswers.data()},
    {"chip=AT89C2051", "AT89C51-12V", {0xFF, 0xFF, 0xFF}, kNoChipAnswers.data()},
    // Empty socket.
    {"chip=AT89C2051,fault=nochip", "AT89C2051", {0xFF, 0xFF}, kNoChipAnswers.data()},
    {"chip=AT89C51-5V,fault=nochip", "AT89C51-5V", {0xFF, 0xFF, 0xFF}, kNoChipAnswers.data()},
};

void PrintTo(const SimCase& c, std::ostream* os) { *os << c.options << " read as " << c.selected; }

class SignatureOnBoard : public testing::TestWithParam<SimCase> {};

TEST_P(SignatureOnBoard, ReadsAndNamesTheChipInTheSocket)
{
    const SimCase& c = GetParam();
    SimStation s(c.options);
    ASSERT_TRUE(s);
    s.board->setMemory(std::vector<uint8_t>(4096, 0x00));   // the code plays no part
    ChipContext ctx = s.ctx();

    const auto bytes = ReadSignature(ctx, ChipType(c.selected));
    EXPECT_EQ(bytes, c.bytes);
    const SignatureMatch id = IdentifySignature(bytes);
    EXPECT_EQ(id.text, c.named);
    EXPECT_EQ(id.part, FindDevicePart(c.named));

    // The board is left as after a read-out: the code reads back unchanged.
    ImageText image;
    ReadChip(ctx, ChipType(s.board->chipName()), image, {});
    if (std::string(c.options).find("nochip") == std::string::npos) {
        EXPECT_EQ(image.lines()[0], ":1000000000000000000000000000000000000000F0");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SignatureOnBoard, testing::ValuesIn(kSimCases));

TEST(IdentifySignature, NamesOnlyWholeSignatures)
{
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {{0x1E, 0x21}, "AT89C2051"},
        {{0x1E, 0x51, 0x05}, "AT89C51-5V"},
        {{0xFF, 0xFF, 0xFF}, std::string(kNoChipAnswers)},
        {{0x1E, 0xFF}, "unknown signature 1E FF (not one of the five types)"},
        {{0x1E, 0x51}, "unknown signature 1E 51 (not one of the five types)"},
        {{0x00, 0x00}, "unknown signature 00 00 (not one of the five types)"},
        {{0x1E, 0x21, 0x00}, "unknown signature 1E 21 00 (not one of the five types)"},
        {{}, "no signature bytes were read"},
    };
    for (const auto& [bytes, text] : cases) {
        const SignatureMatch id = IdentifySignature(bytes);
        EXPECT_EQ(id.text, text);
        EXPECT_EQ(id.part, FindDevicePart(text));
    }
}

TEST(IdentifySignature, EveryTypeHasItsSignature)
{
    for (const auto& part : kDeviceParts) {
        const ChipSignature& sig = SignatureOf(part);
        EXPECT_EQ(sig.part, part.name);
        EXPECT_EQ(sig.address, part.is20Pin() ? 0x000 : 0x030);
        EXPECT_EQ(IdentifySignature(sig.bytes).part, &part);
    }
}

} // namespace
} // namespace zandor::test
