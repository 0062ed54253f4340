// Intel HEX files made by tools that nobody here wrote open and pass:
// srec_cat (srecord) and the sdcc 8051 compiler. The kept files come from
// tests/fixtures/image/regenerate.sh; srec_cat also runs here at test time,
// and reads back what we save.
#include <gtest/gtest.h>

#include <random>

#include "image/IntelHexCheck.h"
#include "platform/RunAndWait.h"
#include "TestSupport.h"

namespace zandor {
namespace {

using namespace zandor::test;

const std::string kFixtures = std::string(ZANDOR_FIXTURES) + "/image/";
const std::string kSrecCat = "/usr/bin/srec_cat";

struct PeerFile {
    const char* file;
    HexOutcome outcome;
    int32_t codeSize;
};

const PeerFile kPeerFiles[] = {
    {"srec_4096_16.hex", HexOutcome::Passed, 4096},
    {"srec_2048_32_crlf.hex", HexOutcome::Passed, 2048},
    {"srec_4097_16.hex", HexOutcome::TooLarge, 0},
    {"sdcc_blink.ihx", HexOutcome::Passed, 141},
    {"sdcc_blink_packed.hex", HexOutcome::Passed, 141},
};

void PrintTo(const PeerFile& f, std::ostream* os) { *os << f.file; }

class PeerFiles : public ::testing::TestWithParam<PeerFile> {};

TEST_P(PeerFiles, OpenWithTheirCodeSize)
{
    ImageText image;
    image.loadFile(kFixtures + GetParam().file);
    HexLoaderCells cells;
    const auto r = CheckImage(image, cells);
    EXPECT_EQ(r.outcome, GetParam().outcome) << r.message;
    EXPECT_EQ(r.codeSize, GetParam().codeSize);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PeerFiles, ::testing::ValuesIn(kPeerFiles), [](const auto& info) {
    std::string name = info.param.file;
    for (auto& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

// Runs srec_cat; a missing srec_cat fails the test.
void SrecCat(const std::vector<std::string>& args, const TempDir& dir)
{
    ASSERT_TRUE(RunAndWait(kSrecCat, args, dir.path().string()))
        << kSrecCat << " could not be started; install the package srecord";
}

std::string RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng());
    return s;
}

TEST(PeerFilesNow, SrecCatRecordLengths)
{
    TempDir dir;
    WriteWholeFile(dir.file("code.bin"), RandomBytes(4096, 1));
    for (const char* blockSize : {"1", "16", "32", "64", "255"}) {
        SCOPED_TRACE(blockSize);
        const std::string out = std::string("code_") + blockSize + ".hex";
        SrecCat({"code.bin", "-binary", "-o", out, "-intel", std::string("-output_block_size=") + blockSize}, dir);
        ImageText image;
        image.loadFile(dir.file(out));
        HexLoaderCells cells;
        const auto r = CheckImage(image, cells);
        EXPECT_EQ(r.outcome, HexOutcome::Passed) << r.message;
        EXPECT_EQ(r.codeSize, 4096);
    }
}

TEST(PeerFilesNow, SrecCatFindsOurSavedImageIntact)
{
    TempDir dir;
    const std::string code = RandomBytes(2048, 2);
    WriteWholeFile(dir.file("code.bin"), code);
    SrecCat({"code.bin", "-binary", "-o", "made.hex", "-intel"}, dir);
    ImageText image;
    image.loadFile(dir.file("made.hex"));
    image.saveFile(dir.file("saved.hex"));

    SrecCat({"saved.hex", "-intel", "-o", "back.bin", "-binary"}, dir);
    EXPECT_EQ(ReadWholeFile(dir.file("back.bin")), code);
}

} // namespace
} // namespace zandor
