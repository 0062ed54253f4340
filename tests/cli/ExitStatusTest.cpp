// What a script learns from zandor-cli when something is wrong: exit status
// 2, a reason on standard error, nothing on standard output, and a port that
// was not touched when the fault lay in the command line or in the file.
#include <gtest/gtest.h>

#include "tests/cli/CliSupport.h"

#include <unistd.h>

#include "sim/SimulatedBoard.h"

namespace {

using zt::Join;
using zt::RunCliProgram;
using zt::SimArgs;

} // namespace

TEST(CliExitStatus, RefusedBeforeThePortIsTouched)
{
    zt::Scratch dir;
    const std::string good = zt::HexImage(zt::Pattern(0, 32));
    std::string corrupt = good;
    corrupt[good.find("\r\n") - 1] ^= 1;
    zt::WriteText(dir.file("good.hex"), good);
    zt::WriteText(dir.file("corrupt.hex"), corrupt);
    zt::WriteText(dir.file("illegal.hex"), ":10000000GG\r\n:00000001FF\r\n");
    zt::WriteText(dir.file("big.hex"), zt::HexImage(zt::Pattern(0, 4097)));
    zt::WriteText(dir.file("2k.hex"), zt::HexImage(zt::Pattern(0, 2049)));
    zt::WriteText(dir.file("noend.hex"), ":03000000010203F7\r\n:03000300040506EB\r\n");
    zt::WriteText(dir.file("garbage.hex"), std::string("\x01\x02\xff\xfe\x00garbage", 12));
    zt::WriteText(dir.file("empty.hex"), "");
    zt::WriteText(dir.file("beyond.hex"), ":040F000012345678D9\r\n:00000001FF\r\n");
    zt::WriteText(dir.file("upper.hex"), ":020000040001F9\r\n:0100000055AA\r\n:00000001FF\r\n");
    zt::WriteText(dir.file("listing.d51"), "; listing\r\n        LJMP  L0030\r\n");

    struct Case {
        std::vector<std::string> args;
        std::string reason;   // a part of standard error
    };
    const std::string chip = dir.file("board.chip");
    const auto sim = SimArgs("AT89C2051", chip);
    const std::vector<Case> cases{
        {{"--chip", "AT89C2051"}, "no command given"},
        {{"--chip", "AT89C2051", "burn"}, "unknown command 'burn'"},
        {Join(sim, {"write", dir.file("missing.hex")}), "Cannot open file"},
        {Join(sim, {"write", dir.dir()}), "Is a directory"},
        {Join(sim, {"write", dir.file("corrupt.hex")}), "corrupt.hex line 1: checksum "},
        {Join(sim, {"cwv", dir.file("illegal.hex")}), "illegal.hex line 1: 'G' at column 10 is not a hex digit"},
        {Join(sim, {"verify", dir.file("big.hex")}), "big.hex holds 4,097 bytes; the AT89C2051 has 2,048 (0000-07FF)"},
        {Join(sim, {"cwv", dir.file("2k.hex")}), "2k.hex holds 2,049 bytes; the AT89C2051 has 2,048 (0000-07FF)"},
        // Without an end record the lines run out: refused by the check or,
        // should it pass, by the dry run of the walk.
        {Join(sim, {"cwv", dir.file("noend.hex")}), "noend.hex: "},
        // Bytes the AT89C2051 does not have: they would wrap to low addresses.
        {Join(sim, {"cwv", dir.file("beyond.hex")}), "Line 1: address 0F00 is beyond the 2048 bytes of the AT89C2051"},
        {Join(sim, {"write", dir.file("upper.hex")}), "Line 1: an extended address record (type 04)"},
        {Join(sim, {"verify", dir.file("beyond.hex")}), "address 0F00"},
        // A listing: not even the erase of cwv goes out.
        {Join(sim, {"cwv", dir.file("listing.d51")}), "listing.d51 is not Intel HEX: line 1 begins with ';'"},
        {Join(sim, {"write", dir.file("garbage.hex")}),
         "garbage.hex holds binary data; use " + dir.file("garbage.bin") + ", or --format bin to burn it as it is"},
        {Join(sim, {"write", dir.file("empty.hex")}), "empty.hex: empty file"},
        {Join(sim, {"read", dir.file("no/such/dir/out.hex")}), "cannot be written"},
        {Join(sim, {"read", dir.dir()}), "Is a directory"},
        {Join(sim, {"lock", "3"}), "lock bits 1 and 2 only"},
        {Join(sim, {"--no-bidi", "verify", dir.file("good.hex")}), "--no-bidi"},
        {{"disasm", dir.file("corrupt.hex")}, "corrupt.hex line 1: checksum "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto r = RunCliProgram(dir, Join(c.args, {"--trace", dir.file("trace.txt")}));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("trace.txt"))) << "the port was touched";
        EXPECT_FALSE(std::filesystem::exists(chip)) << "the board was used";
    }
}

TEST(CliExitStatus, PortProblems)
{
    zt::Scratch dir;
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    const std::vector<Case> cases{
        {{"--port", "sim:colour=blue", "probe"}, "unknown option 'colour'"},
        {{"--port", "sim:time=sometimes", "probe"}, "bad time"},
        {{"--chip", "AT89C2051", "--port", "sim:chip=AT89C9999", "erase"}, "unknown chip"},
        {{"--port", "parport7", "--mhz", "2394.9", "probe"}, "parport7"},
        {{"--port", "sim", "--trace", dir.file("no/such/dir/t.txt"), "probe"}, "cannot write the trace file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto r = RunCliProgram(dir, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}

TEST(CliExitStatus, ChipFileOfAnotherType)
{
    zt::Scratch dir;
    const std::string chip = dir.file("board.chip");
    ASSERT_EQ(RunCliProgram(dir, Join(SimArgs("AT89C2051", chip), {"erase"})).status, 0);
    const auto r = RunCliProgram(dir, Join(SimArgs("AT89C4051", chip), {"erase"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("holds an AT89C2051, not an AT89C4051"), std::string::npos) << r.err;
}

// The simulated chip lives in its file: a chip that could not be saved there,
// or a file another program is using, is a failure of the run.
TEST(CliExitStatus, ChipFileNotSavedOrInUse)
{
    zt::Scratch dir;
    zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0, 16)));
    const auto unsaved = RunCliProgram(dir, Join(SimArgs("AT89C2051", dir.file("no/such/dir/board.chip")),
                                                 {"cwv", dir.file("image.hex")}));
    EXPECT_EQ(unsaved.status, 2);
    EXPECT_NE(unsaved.err.find("cannot write the chip file"), std::string::npos) << unsaved.err;

    const std::string chip = dir.file("board.chip");
    auto other = zandor::SimulatedBoard::create("time=virtual,chip=AT89C2051,file=" + chip).board;
    ASSERT_TRUE(other);
    const auto busy = RunCliProgram(dir, Join(SimArgs("AT89C2051", chip), {"erase", "--trace", dir.file("t.txt")}));
    EXPECT_EQ(busy.status, 2);
    EXPECT_NE(busy.err.find("is in use by another program (process " + std::to_string(getpid()) + ")"),
              std::string::npos)
        << busy.err;
    EXPECT_TRUE(!std::filesystem::exists(dir.file("t.txt")) || std::filesystem::is_empty(dir.file("t.txt")))
        << "the port was touched";
    other.reset();
    EXPECT_EQ(RunCliProgram(dir, Join(SimArgs("AT89C2051", chip), {"erase"})).status, 0);
}

TEST(CliExitStatus, ReadingNeedsAPortThatReadsBack)
{
    zt::Scratch dir;
    zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0, 16)));
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"read", dir.file("out.hex")}, {"verify", dir.file("image.hex")}, {"blank"}}) {
        SCOPED_TRACE(command[0]);
        const auto r = RunCliProgram(
            dir, Join({"--chip", "AT89C2051", "--port", "sim:time=virtual,probe=spp", "--mhz", "2394.9"}, command));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("output-only"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.hex")));
    }
}

TEST(CliExitStatus, HelpAndVersion)
{
    zt::Scratch dir;
    const auto help = RunCliProgram(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: zandor-cli [OPTIONS] COMMAND [ARGS]\n", 0), 0u);
    EXPECT_EQ(help.err, "");
    const auto version = RunCliProgram(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("zandor-cli ", 0), 0u);
    const auto wrong = RunCliProgram(dir, {"--bogus"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("Try 'zandor-cli --help'."), std::string::npos);
}
