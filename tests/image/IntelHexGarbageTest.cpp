// Garbage fed to the check of an opened file: random bytes, damaged valid
// files, absurdly long lines. The check must end, report a consistent
// outcome and leave nothing broken (the suite also runs under ASan and
// UBSan).
#include <gtest/gtest.h>

#include <random>

#include "image/IntelHexCheck.h"
#include "TestSupport.h"

namespace zandor {
namespace {

using namespace zandor::test;

bool IsEndLine(const std::string& line) { return line.size() >= 5 && line.compare(1, 4, "0000") == 0; }

void ExpectConsistent(const HexCheckResult& r, const ImageText& image, const HexLoaderCells& cells)
{
    switch (r.outcome) {
    case HexOutcome::Passed:
        EXPECT_EQ(r.message, "");
        EXPECT_GE(r.codeSize, 0);
        EXPECT_LE(r.codeSize, 4096);
        ASSERT_FALSE(image.empty());
        EXPECT_TRUE(IsEndLine(image.lines().front())) << image.lines().front();
        EXPECT_EQ(cells.LoadError, 0);
        break;
    case HexOutcome::Failed: {
        const bool illegal = r.message.rfind("File contains illegal char =  ", 0) == 0 &&
                             r.message.size() >= 33 && r.message.compare(r.message.size() - 3, 3, " ! ") == 0;
        EXPECT_TRUE(illegal || r.message == "File is corrupt   !!! \rControl sum is incorrect .") << r.message;
        EXPECT_EQ(r.codeSize, 0);
        EXPECT_EQ(cells.LoadError, 10);
        break;
    }
    case HexOutcome::TooLarge:
        EXPECT_EQ(r.message, "File has more than 4096 Byte !!");
        EXPECT_TRUE(image.empty());
        break;
    }
}

HexCheckResult CheckText(const std::string& text, HexLoaderCells& cells, ImageText& image)
{
    image.setLines(ImageText::SplitLines(text));
    return CheckImage(image, cells);
}

TEST(CheckGarbage, RandomBytes)
{
    std::mt19937 rng(20240501);
    const std::string alphabet = "0123456789ABCDEFabcdef:0000\r\n \t$G";
    HexLoaderCells cells; // shared across loads, as in the window
    ImageText image;
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 400, '\0');
        const bool anyByte = round % 3 == 0;
        for (auto& c : text)
            c = anyByte ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
        SCOPED_TRACE(::testing::PrintToString(text));
        const auto r = CheckText(text, cells, image);
        ExpectConsistent(r, image, cells);
    }
}

TEST(CheckGarbage, DamagedValidFiles)
{
    std::mt19937 rng(77);
    const std::string valid = JoinLines(Lines(":020000040000FA", DataRecords(512), kEndRecord), "\r\n");
    HexLoaderCells cells;
    ImageText image;
    for (int round = 0; round < 500; ++round) {
        std::string text = valid;
        const int damages = 1 + static_cast<int>(rng() % 6);
        for (int d = 0; d < damages && !text.empty(); ++d) {
            const size_t at = rng() % text.size();
            switch (rng() % 4) {
            case 0: text[at] = static_cast<char>(rng()); break;
            case 1: text.erase(at, 1 + rng() % 40); break;
            case 2: text.insert(at, 1, "\r\n:0 "[rng() % 5]); break;
            default: text.insert(at, text.substr(rng() % text.size(), rng() % 100)); break;
            }
        }
        const auto r = CheckText(text, cells, image);
        ExpectConsistent(r, image, cells);
    }
}

// A changed digit in a record's address, type, data or checksum always
// changes the low 8 bits of its byte sum, so the file fails; a change of
// letter case never matters.
TEST(CheckGarbage, EveryChangedDigitIsCaught)
{
    const auto lines = Lines(DataRecord(0x0120, 4, 0xA7), DataRecord(0x0124, 3, 0x3C), kEndRecord);
    const std::string digits = "0123456789ABCDEF";
    for (size_t line = 0; line < 2; ++line) {
        for (size_t pos = 3; pos < lines[line].size(); ++pos) {
            for (char d : digits) {
                if (d == lines[line][pos])
                    continue;
                auto changed = lines;
                changed[line][pos] = d;
                ImageText image;
                image.setLines(changed);
                HexLoaderCells cells;
                EXPECT_EQ(CheckImage(image, cells).message, "File is corrupt   !!! \rControl sum is incorrect .")
                    << changed[line];
            }
            auto lower = lines;
            lower[line][pos] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[line][pos])));
            ImageText image;
            image.setLines(lower);
            HexLoaderCells cells;
            EXPECT_EQ(CheckImage(image, cells).outcome, HexOutcome::Passed) << lower[line];
        }
    }
}

// A count-00 line with a nonzero address is walked pair by pair to its line
// break; a line of a million pairs must still end there.
TEST(CheckGarbage, LongCount00LineEndsAtItsLineBreak)
{
    std::string line = ":0011";
    line.reserve(2'000'010);
    while (line.size() < 2'000'000)
        line += "FF";
    ImageText image;
    image.setLines(Lines(line, kEndRecord));
    HexLoaderCells cells;
    const auto r = CheckImage(image, cells);
    EXPECT_EQ(r.message, "File contains illegal char =  \r\n ! ");
    EXPECT_EQ(image.lineCount(), 1u);
}

TEST(CheckGarbage, LongLineWithoutLineBreak)
{
    std::string text(3'000'000, '7');
    text[0] = ':';
    HexLoaderCells cells;
    ImageText image;
    const auto r = CheckText(text, cells, image);
    EXPECT_EQ(r.outcome, HexOutcome::Failed);
    ExpectConsistent(r, image, cells);
}

} // namespace
} // namespace zandor
