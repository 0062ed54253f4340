// The outcome of checking an opened Intel HEX file: passed with its code
// size, failed with the first failure's message, or refused as too large;
// and what the walk leaves in the view. Every case runs with LF, CR LF and
// CR line ends.
#include <gtest/gtest.h>

#include "image/IntelHexCheck.h"
#include "TestSupport.h"

namespace zandor {
namespace {

using namespace zandor::test;

std::string Illegal(const std::string& pair) { return "File contains illegal char =  " + pair + " ! "; }
const std::string kCorrupt = "File is corrupt   !!! \rControl sum is incorrect .";
const std::string kTooLarge = "File has more than 4096 Byte !!";

std::string Lower(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A record with two characters from `pos` on replaced.
std::string Patch(std::string line, size_t pos, const std::string& chars)
{
    line.replace(pos, chars.size(), chars);
    return line;
}

// A record whose checksum is one off.
std::string BadChecksum(const std::string& line)
{
    const int ck = std::stoi(line.substr(line.size() - 2), nullptr, 16);
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", (ck + 1) & 0xFF);
    return Patch(line, line.size() - 2, buf);
}

struct CheckCase {
    const char* name;
    std::vector<std::string> lines;
    HexOutcome outcome;
    std::string message;
    int32_t codeSize;
    size_t linesLeft; // lines of the view after the walk: the last ones of the file
};

const std::string kData16 = DataRecord(0x0000, 16);

const CheckCase kCases[] = {
    // Passed: the code size is the sum of the data records' counts.
    {"EndRecordAlone", {kEndRecord}, HexOutcome::Passed, "", 0, 1},
    {"DataRecordsThenEnd", Lines(DataRecord(0, 16), DataRecord(16, 16), DataRecord(32, 5), kEndRecord),
     HexOutcome::Passed, "", 37, 1},
    {"Full4096", Lines(DataRecords(4096), kEndRecord), HexOutcome::Passed, "", 4096, 1},
    {"Full2048", Lines(DataRecords(2048), kEndRecord), HexOutcome::Passed, "", 2048, 1},
    {"LowerCaseDigits", Lines(Lower(DataRecord(0x00AB, 16, 0xCA)), Lower(kEndRecord)), HexOutcome::Passed, "", 16, 1},
    {"ExtendedAddressRecordAddsNothing", Lines(":020000040000FA", DataRecords(4096), kEndRecord),
     HexOutcome::Passed, "", 4096, 1},
    {"OtherRecordTypesAddNothing",
     Lines(HexRecord(0x02, 0, {0x10, 0x00}), HexRecord(0x03, 0, {0, 0, 0x12, 0x34}), HexRecord(0x05, 0, {0, 0, 0, 0}),
           DataRecord(0, 3), kEndRecord),
     HexOutcome::Passed, "", 3, 1},
    {"Count00LineEndsCheck", Lines(kData16, ":00001000F0", "not a record", kEndRecord), HexOutcome::Passed, "", 16, 3},
    {"EndLineNeedsOnlyTwo00Pairs", Lines(DataRecord(0, 8), ":0000zz"), HexOutcome::Passed, "", 8, 1},
    {"EndRecordThenBlankLines", Lines(kData16, kEndRecord, "", ""), HexOutcome::Passed, "", 16, 3},
    {"TextAfterChecksumNotRead", Lines(kData16 + " ; boot code", kEndRecord), HexOutcome::Passed, "", 16, 1},
    {"ByteSumAbove65535", Lines(HexRecord(0x00, 0xFFFF, std::vector<uint8_t>(255, 0xFF)), kEndRecord),
     HexOutcome::Passed, "", 255, 1},

    // Too large: more than 4096 counted bytes; the view is emptied.
    {"Over4096", Lines(DataRecords(4097), kEndRecord), HexOutcome::TooLarge, kTooLarge, 0, 0},
    {"Over4096InLongRecords",
     Lines(std::vector<std::string>(17, HexRecord(0x00, 0, std::vector<uint8_t>(255, 0x11))), kEndRecord),
     HexOutcome::TooLarge, kTooLarge, 0, 0},

    // Failed on an illegal pair, named as it stands in the text.
    {"IllegalDataPair", Lines(Patch(kData16, 11, "G0"), kEndRecord), HexOutcome::Failed, Illegal("G0"), 0, 1},
    {"ChecksumPairG0", Lines(Patch(kData16, kData16.size() - 2, "G0"), kEndRecord), HexOutcome::Failed,
     Illegal("G0"), 0, 1},
    {"BlankInPair", Lines(kData16, Patch(kData16, 5, " 0"), kData16, kEndRecord), HexOutcome::Failed, Illegal(" 0"),
     0, 2},
    {"BlankLineBeforeEnd", Lines(kData16, "", kEndRecord), HexOutcome::Failed, Illegal("\r\n"), 0, 1},
    // A line that does not begin with the colon is no record: its first
    // two characters are the illegal pair.
    {"StartCodeMissing", Lines("X" + kData16.substr(1), kEndRecord), HexOutcome::Failed, Illegal("X1"), 0, 1},
    {"BlankBeforeStartCode", Lines(" " + kData16, kEndRecord), HexOutcome::Failed, Illegal(" :"), 0, 1},
    {"SecondLineWithoutColon", Lines(kData16, kData16.substr(1), kEndRecord), HexOutcome::Failed, Illegal("10"), 0,
     1},
    {"RecordShorterThanCount", Lines(":100000000102", kEndRecord), HexOutcome::Failed, Illegal("\r\n"), 0, 1},
    {"Count00WithAddressHigh", Lines(":00100000F0", kEndRecord), HexOutcome::Failed, Illegal("\r\n"), 0, 1},

    // Failed on a checksum; only the first failure counts.
    {"WrongChecksum", Lines(kData16, BadChecksum(DataRecord(16, 16)), kEndRecord), HexOutcome::Failed, kCorrupt, 0, 1},
    {"OnlyFirstFailureReported", Lines(BadChecksum(kData16), "garbage", kEndRecord), HexOutcome::Failed, kCorrupt, 0,
     2},

    // Every line before an end line is checked, the last one too; lines
    // running out before an end line fail naming an empty pair.
    {"EmptyFile", {}, HexOutcome::Failed, Illegal(""), 0, 0},
    {"OneDataLineNoEnd", Lines(kData16), HexOutcome::Failed, Illegal(""), 0, 0},
    {"LinesRunOutBeforeEnd", Lines(DataRecords(64)), HexOutcome::Failed, Illegal(""), 0, 0},
    {"CorruptLastLineNoEnd", Lines(kData16, BadChecksum(DataRecord(16, 16))), HexOutcome::Failed, kCorrupt, 0, 0},
    {"BlankLastLineNoEnd", Lines(kData16, ""), HexOutcome::Failed, Illegal(""), 0, 0},
    {"ShortRecordOnLastLine", Lines(":0200000001"), HexOutcome::Failed, Illegal(""), 0, 0},
    {"Count00WithAddressHighOnLastLine", Lines(":00100000F0"), HexOutcome::Failed, Illegal(""), 0, 0},
};

struct LineBreak {
    const char* name;
    const char* chars;
};
const LineBreak kLineBreaks[] = {{"LF", "\n"}, {"CRLF", "\r\n"}, {"CR", "\r"}};

// Failures name the case and the line ends, not their bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const LineBreak& b, std::ostream* os) { *os << b.name; }

class CheckTable : public ::testing::TestWithParam<std::tuple<CheckCase, LineBreak>> {};

TEST_P(CheckTable, OutcomeMessageSizeAndViewLeft)
{
    const auto& [c, lineBreak] = GetParam();
    ImageText image;
    image.setLines(ImageText::SplitLines(JoinLines(c.lines, lineBreak.chars)));
    HexLoaderCells cells;

    const HexCheckResult r = CheckImage(image, cells);

    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.codeSize, c.codeSize);
    const std::vector<std::string> left(c.lines.end() - static_cast<std::ptrdiff_t>(c.linesLeft), c.lines.end());
    EXPECT_EQ(std::vector<std::string>(image.lines().begin(), image.lines().end()), left);
}

INSTANTIATE_TEST_SUITE_P(Image, CheckTable, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kLineBreaks)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST(CheckCells, PassLeavesCodeSizeTakenAndChecksumReset)
{
    ImageText image;
    image.setLines(Lines(DataRecords(100), kEndRecord, "trailer"));
    HexLoaderCells cells;
    ASSERT_EQ(CheckImage(image, cells).codeSize, 100);
    EXPECT_EQ(cells.ByteTotal, 0);
    EXPECT_EQ(cells.Checksum, 0x10000);
    EXPECT_EQ(cells.LoadError, 0);
    EXPECT_EQ(cells.LinesLeft, 2); // the end line and the trailer
    EXPECT_EQ(cells.RecordCountdown, 1);
}

TEST(CheckCells, FailureAndRefusalKeepTheirTotals)
{
    ImageText image;
    image.setLines(Lines(DataRecords(32), BadChecksum(kData16), kEndRecord));
    HexLoaderCells cells;
    EXPECT_EQ(CheckImage(image, cells).outcome, HexOutcome::Failed);
    EXPECT_EQ(cells.LoadError, 10);
    EXPECT_EQ(cells.ByteTotal, 48);

    image.setLines(Lines(DataRecords(4097), kEndRecord));
    EXPECT_EQ(CheckImage(image, cells).outcome, HexOutcome::TooLarge);
    EXPECT_EQ(cells.LoadError, 0);
    EXPECT_EQ(cells.ByteTotal, 4097);
}

// A line whose first pair is 00 and second is not takes no count: its walk
// counts down from what the line before left. After a clean record that is
// 1, so it runs on to the line break; after a load that failed in the middle
// of a record, the count left over can bring it to a checksum comparison.
TEST(CheckCells, Count00LineCountsDownFromWhatTheLastLoadLeft)
{
    std::string line = ":00";
    for (int i = 0; i < 15; ++i)
        line += "01";
    line += "F1"; // 0x10000 - 15, low 8 bits
    const auto file = Lines(line, kEndRecord);

    ImageText image;
    HexLoaderCells fresh;
    image.setLines(file);
    EXPECT_EQ(CheckImage(image, fresh).message, Illegal("\r\n"));

    HexLoaderCells cells;
    image.setLines(Lines(":1000000001", kEndRecord)); // fails after 5 of its 20 pairs
    ASSERT_EQ(CheckImage(image, cells).outcome, HexOutcome::Failed);
    ASSERT_EQ(cells.RecordCountdown, 16);
    image.setLines(file);
    const auto r = CheckImage(image, cells);
    EXPECT_EQ(r.outcome, HexOutcome::Passed);
    EXPECT_EQ(r.codeSize, 0);
}

// The message is told while the line it is about is still the first line;
// the refusal of a too large file while the end line is still there.
TEST(CheckCells, TellHearsEachMessageWhileItsLineLeads)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string message;
        std::string firstLine;
    };
    const std::string bad = Patch(kData16, 9, "G0");
    const std::vector<Case> cases{
        {"IllegalChar", Lines(DataRecords(32), bad, kEndRecord), Illegal("G0"), bad},
        {"Corrupt", Lines(DataRecords(32), BadChecksum(kData16), kEndRecord), kCorrupt, BadChecksum(kData16)},
        {"TooLarge", Lines(DataRecords(4097), kEndRecord, "trailer"), kTooLarge, kEndRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageText image;
        image.setLines(c.lines);
        HexLoaderCells cells;
        std::vector<std::pair<std::string, std::string>> told;
        const auto r = CheckImage(image, cells, [&](const std::string& m) {
            told.emplace_back(m, image.lineCount() ? image.lines().front() : "");
        });
        EXPECT_EQ(r.message, c.message);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].first, c.message);
        EXPECT_EQ(told[0].second, c.firstLine);
    }
    ImageText image;
    image.setLines(Lines(DataRecords(32), kEndRecord));
    HexLoaderCells cells;
    int calls = 0;
    EXPECT_EQ(CheckImage(image, cells, [&](const std::string&) { ++calls; }).outcome, HexOutcome::Passed);
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace zandor
