// A FILE of the command line: the Open command's check, the chip type's
// size check and the dry run of the walk, each refusing in zandor-cli's own
// words (the line and the values) before any port is touched.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "cli/ImageFile.h"
#include "image/ChipPlan.h"
#include "tests/cli/CliSupport.h"
#include "words/FailureWords.h"

using namespace zandor;
using namespace zandor::cli;

namespace {

// What zandor-cli says of a refusal; "" for none.
std::string Said(const std::optional<Failure>& failure)
{
    return failure ? FailureText(*failure, FaultReader::Cli) : "";
}

} // namespace


TEST(CliImageFile, OpenCheckAsTheWindowDoes)
{
    zt::Scratch dir;
    const std::string good = zt::HexImage(zt::Pattern(0x0010, 40));
    std::string badChecksum = good;
    badChecksum[good.find("\r\n") - 1] ^= 1;   // last digit of the first record's checksum
    std::string illegal = good;
    illegal.replace(good.find("\r\n") - 2, 2, "G0");
    std::string badThird = good;
    badThird[good.find("\r\n", good.find("\r\n", good.find("\r\n") + 2) + 2) - 1] ^= 1;

    struct Case {
        const char* what;
        std::string text;
        std::string refusal;   // "" when the file passes
        int32_t codeSize;
    };
    const std::vector<Case> cases{
        {"passes", good, "", 40},
        {"only the end record", ":00000001FF\n", "", 0},
        {"LF line ends", ":03000000010203F7\n:00000001FF\n", "", 3},
        // An error names the file, the line and the values.
        {"wrong checksum", badChecksum, "f.hex line 1: checksum B1, the record's bytes give B0", 0},
        {"illegal pair", illegal, "f.hex line 1: 'G' at column 42 is not a hex digit", 0},
        {"wrong checksum in line 3", badThird, "f.hex line 3: checksum ", 0},
        {"record cut short", ":0300000002000\n:00000001FF\n", "f.hex line 1: record cut short (6 of 8 bytes)", 0},
        {"blank line", good.substr(0, good.find("\r\n") + 2) + "\r\n" + good, "f.hex line 2: empty line before the end record", 0},
        {"empty file", "", "f.hex: empty file", 0},
        {"one record, no end", ":03000000010203F7\n", "f.hex: no end record (:00000001FF) after line 1", 0},
        {"binary garbage", std::string("\x00\xff\x10:\r\n\x7f", 7) + "zz", "f.hex holds binary data; use ", 0},
        {"more than 4096 bytes", zt::HexImage(zt::Pattern(0, 4097)),
         "f.hex holds 4,097 bytes; no chip has more than 4,096 (0000-0FFF)", 0},
        {"exactly 4096 bytes", zt::HexImage(zt::Pattern(0, 4096)), "", 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("f.hex");
        zt::WriteText(path, c.text);
        HexLoaderCells cells;
        OpenedImage image;
        const std::string refusal = Said(OpenImageFile(path, cells, image));
        if (c.refusal.empty()) {
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(image.codeSize, c.codeSize);
            // The check consumed lines; the text is the whole file again.
            EXPECT_EQ(image.text.lines().size(), ImageText::SplitLines(c.text).size());
            EXPECT_EQ(image.path, path);
        } else {
            EXPECT_EQ(refusal.rfind(dir.dir() + c.refusal, 0), 0u) << refusal;
        }
    }
}

TEST(CliImageFile, FilesThatCannotBeRead)
{
    zt::Scratch dir;
    const std::vector<std::pair<std::string, std::string>> cases{
        {dir.file("missing.hex"), "Cannot open file"},
        {dir.dir(), "Is a directory"},
        {"/dev/zero", "Not a regular file"},   // would never end
        {"/dev/null", "Not a regular file"},
    };
    for (const auto& [path, reason] : cases) {
        HexLoaderCells cells;
        OpenedImage image;
        const std::string refusal = Said(OpenImageFile(path, cells, image));
        EXPECT_NE(refusal.find(reason), std::string::npos) << path << ": " << refusal;
    }
}

TEST(CliImageFile, SizeCheckOfThe20PinTypes)
{
    struct Case {
        const char* chip;
        int32_t size;
        bool refused;
    };
    const std::vector<Case> cases{
        {"AT89C1051", 1024, false}, {"AT89C1051", 1025, true},  {"AT89C2051", 2048, false},
        {"AT89C2051", 2049, true},  {"AT89C4051", 4096, false}, {"AT89C51-12V", 4096, false},
        {"AT89C51-5V", 4096, false},
    };
    for (const auto& c : cases) {
        const std::string refusal = Said(SizeFailure("f.hex", FindDevicePart(c.chip), c.size));
        EXPECT_EQ(!refusal.empty(), c.refused) << c.chip << " " << c.size;
    }
    EXPECT_EQ(Said(SizeFailure("fw.hex", FindDevicePart("AT89C2051"), 2100)),
              "fw.hex holds 2,100 bytes; the AT89C2051 has 2,048 (0000-07FF)");
    EXPECT_EQ(Said(SizeFailure("fw.hex", nullptr, 4097)), "fw.hex holds 4,097 bytes; no chip has more than 4,096 (0000-0FFF)");
}

TEST(CliImageFile, WalkThatWouldStopIsRefused)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string refusal;
    };
    const std::vector<Case> cases{
        {"a proper image", {":03000000010203F7", ":00000001FF"}, ""},
        // The Open check never looks at the last line: a file without its
        // end record passes it, but the walk runs out of text.
        {"no end record", {":03000000010203F7", ":03000300040506EB"}, "'$' is not a valid integer value"},
        {"a listing", {"; d51 listing", "        org 0000h"}, "is not a valid integer value"},
    };
    for (const auto& c : cases) {
        OpenedImage image;
        image.text.setLines(c.lines);
        const std::string refusal = Said(PlanImage(image, *FindDevicePart("AT89C2051")));
        if (c.refusal.empty())
            EXPECT_EQ(refusal, "") << c.what;
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.what << ": " << refusal;
    }
}

TEST(CliImageFile, PipesAreReadOnce)
{
    zt::Scratch dir;
    const std::string fifo = dir.file("pipe.hex");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = zt::HexImage(zt::Pattern(0x0200, 33));
    std::thread writer([&] { zt::WriteText(fifo, text); });
    HexLoaderCells cells;
    OpenedImage image;
    EXPECT_EQ(Said(OpenImageFile(fifo, cells, image)), "");
    writer.join();
    EXPECT_EQ(image.codeSize, 33);
    EXPECT_EQ(image.text.lineCount(), ImageText::SplitLines(text).size());
    EXPECT_EQ(Said(PlanImage(image, *FindDevicePart("AT89C2051"))), "");
    EXPECT_EQ(image.bytes.byteTotal, 33u);
}
