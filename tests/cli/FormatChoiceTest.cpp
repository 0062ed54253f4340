// The format of a FILE comes from its contents; its name and --format only
// confirm it. Contents that contradict them are refused, naming both, before
// anything reaches the board: the text of an Intel HEX file is never burnt
// as bytes by mistake.
#include <gtest/gtest.h>

#include "cli/FormatChoice.h"
#include "words/FailureWords.h"
#include "tests/cli/CliSupport.h"

using namespace zandor;
using namespace zandor::cli;

namespace {

const std::string kHex = ":0400000002003000CA\r\n:00000001FF\r\n";
const std::string kSrec = "S0030000FC\r\nS107000002003000C6\r\nS9030000FC\r\n";
const std::string kBin("\x02\x00\x30\x00", 4);

} // namespace

TEST(CliFormatChoice, ContentsDecideNameAndFormatConfirm)
{
    const auto ihex = ImageFormat::IntelHex, srec = ImageFormat::SRecord, bin = ImageFormat::Binary;
    struct Case {
        const char* path;
        std::string contents;
        std::optional<ImageFormat> chosen;
        ImageFormat format;
        std::string refusal;   // "" when taken
    };
    const std::vector<Case> cases{
        {"fw.hex", kHex, {}, ihex, ""},
        {"fw.s19", kSrec, {}, srec, ""},
        {"fw.bin", kBin, {}, bin, ""},
        {"fw.bin", "plain text", {}, bin, ""},          // any bytes are bytes
        {"fw", kSrec, {}, srec, ""},                    // no extension: the contents
        {"fw.txt", kBin, {}, bin, ""},
        {"fw.txt", "; a listing", {}, ihex, ""},        // neither: the Intel HEX check words it
        {"-", kSrec, {}, srec, ""},
        {"-", kHex, {}, ihex, ""},
        {"fw.hex", "", {}, ihex, ""},                   // empty: the reader says so
        {"fw.bin", kHex, {}, bin, "fw.bin holds Intel HEX text; use fw.hex, or --format bin to burn the text as bytes"},
        {"fw.bin", kSrec, {}, bin, "fw.bin holds Motorola S-records; use fw.s19, or --format bin to burn the text as bytes"},
        {"fw.hex", kSrec, {}, ihex, "fw.hex holds Motorola S-records; use fw.s19, or --format srec"},
        {"dir.x/fw.s19", kHex, {}, srec, "dir.x/fw.s19 holds Intel HEX text; use dir.x/fw.hex, or --format ihex"},
        {"fw.hex", kBin, {}, ihex, "fw.hex holds binary data; use fw.bin, or --format bin to burn it as it is"},
        {"fw.bin", kHex, bin, bin, ""},
        {"fw.hex", kSrec, srec, srec, ""},
        {"fw.hex", kHex, srec, srec, "--format srec, but fw.hex holds Intel HEX text; use --format ihex"},
        {"-", kBin, ihex, ihex, "--format ihex, but standard input holds binary data; use --format bin to burn it as it is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.contents);
        const FormatChoice choice = ChooseFormat(c.path, c.contents, c.chosen);
        EXPECT_EQ(choice.failure ? FailureText(*choice.failure, FaultReader::Cli) : "", c.refusal);
        if (c.refusal.empty()) {
            EXPECT_EQ(choice.format, c.format);
        }
    }
}

// What --json gives of a refusal: the formats as --format names them, the
// name to use instead.
TEST(CliFormatChoice, RefusalsCarryTheFormatsAndTheNameToUse)
{
    const std::optional<Failure> byName = ChooseFormat("fw.bin", kHex, std::nullopt).failure;
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->kind, FailureKind::ImageWrongFormat);
    EXPECT_EQ(byName->path, "fw.bin");
    EXPECT_EQ(byName->found, "ihex");
    EXPECT_EQ(byName->detail, "bin");
    EXPECT_EQ(byName->option, "");
    EXPECT_EQ(byName->otherPath, "fw.hex");

    const std::optional<Failure> chosen = ChooseFormat("fw.hex", kHex, ImageFormat::SRecord).failure;
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->found, "ihex");
    EXPECT_EQ(chosen->option, "srec");
    EXPECT_EQ(chosen->otherPath, "");

    const std::optional<Failure> target = OutputFormatRefusal("out.s28", ImageFormat::Binary);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->found, "");
    EXPECT_EQ(target->option, "bin");
    EXPECT_EQ(target->detail, "srec");
    EXPECT_EQ(target->otherPath, "out.bin");
    EXPECT_EQ(FailureText(*target, FaultReader::Cli),
              "--format bin, but the name out.s28 stands for Motorola S-records; use out.bin, or --format srec");
    EXPECT_FALSE(OutputFormatRefusal("out.s28", ImageFormat::SRecord));
    EXPECT_FALSE(OutputFormatRefusal("-", ImageFormat::Binary));
}

// The whole program: refused before the port is touched, taken with --format.
TEST(CliFormatChoice, MisnamedFilesNeverReachTheBoard)
{
    zt::Scratch dir;
    const auto image = zt::Pattern(0, 40);
    zt::WriteText(dir.file("fw.bin"), zt::HexImage(image));
    zt::WriteText(dir.file("s.hex"), "S0030000FC\r\nS107000002003000C6\r\nS9030000FC\r\n");
    const std::string chip = dir.file("board.chip");
    const auto sim = zt::SimArgs("AT89C2051", chip);
    struct Case {
        std::vector<std::string> args;
        std::string refusal;
    };
    const std::vector<Case> refused{
        {{"cwv", dir.file("fw.bin")}, dir.file("fw.bin") + " holds Intel HEX text; use " + dir.file("fw.hex") +
                                          ", or --format bin to burn the text as bytes"},
        {{"write", dir.file("s.hex")}, dir.file("s.hex") + " holds Motorola S-records; use " + dir.file("s.s19") +
                                           ", or --format srec"},
    };
    for (const auto& c : refused) {
        const auto r = zt::RunCliProgram(dir, zt::Join(zt::Join(sim, {"--trace", dir.file("t.txt")}), c.args));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "zandor-cli: " + c.refusal + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir.file("t.txt"))) << "the port was touched";
        EXPECT_FALSE(std::filesystem::exists(chip)) << "the board was used";
    }

    // --format says what is meant: the S-records, and the text as bytes.
    const auto srec = zt::RunCliProgram(dir, zt::Join(sim, {"--format", "srec", "cwv", dir.file("s.hex")}));
    EXPECT_EQ(srec.status, 0) << srec.err;
    EXPECT_EQ(zt::LoadChip(chip).memory[1], 0x00);
    EXPECT_EQ(zt::LoadChip(chip).memory[2], 0x30);
    const auto bytes = zt::RunCliProgram(dir, zt::Join(sim, {"--format", "bin", "cwv", dir.file("fw.bin")}));
    EXPECT_EQ(bytes.status, 0) << bytes.err;
    const std::string text = zt::ReadText(dir.file("fw.bin"));
    const auto memory = zt::LoadChip(chip).memory;
    EXPECT_EQ(std::string(memory.begin(), memory.begin() + static_cast<long>(text.size())), text);

    // Standard input needs no --format for S-records.
    const auto piped = zt::RunCliProgram(dir, zt::Join(sim, {"--json", "verify", "-"}), dir.file("s.hex"));
    EXPECT_EQ(piped.status, 1) << piped.err;   // the chip holds the text now
    EXPECT_NE(piped.out.find("\"format\":\"Motorola S-record\""), std::string::npos) << piped.out;
}
