// What zandor-cli prints: the probe's report, the read-out on standard
// output, the listing of the disassembler, and silence with --quiet.
#include <gtest/gtest.h>

#include "tests/cli/CliSupport.h"

namespace {

using zt::Join;
using zt::RunCliProgram;
using zt::SimArgs;

const std::vector<std::string> kProbeTraffic = {"W 00", "C 27", "W 03", "R FF", "D 07", "W 00", "C 27"};

} // namespace

TEST(CliOutput, ProbeReportsValueAndMode)
{
    // In zandor-cli's own words (the window keeps its start-up box).
    const std::string pullups = "zandor-cli: warning: the port reads back what it writes only partly: the board's "
                                "pull-up resistors are missing or the port is not bidirectional; reads cannot be "
                                "trusted\n";
    struct Case {
        const char* probe;
        std::vector<std::string> extra;
        std::string out;
        std::string err;   // a part of standard error ("" for none at all)
    };
    const std::vector<Case> cases{
        {"bidi", {}, "Probe value: FF\nLPT mode is Bidirectional.\n", ""},
        {"bidi", {"--no-bidi"}, "Probe value: FF\nLPT mode is SPP (Normal).\nReading back is switched off (--no-bidi).\n", ""},
        {"spp", {}, "Probe value: 03\nLPT mode is SPP (Normal).\nThe port reads back the byte written to it: it cannot "
                    "release its data lines.\n", ""},
        {"nopullup", {}, "Probe value: 00\nLPT mode is Bidirectional.\n", pullups},
        {"bidi", {"--quiet"}, "Probe value: FF\nLPT mode is Bidirectional.\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.probe);
        zt::Scratch dir;
        const auto r = RunCliProgram(
            dir, Join({"--port", std::string("sim:time=virtual,probe=") + c.probe, "--mhz", "2394.9", "probe"}, c.extra));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        if (c.err.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

TEST(CliOutput, EveryTraceStartsWithTheProbe)
{
    zt::Scratch dir;
    zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0, 16)));
    const std::vector<std::vector<std::string>> commands{
        {"probe"}, {"erase"}, {"write", dir.file("image.hex")}, {"verify", dir.file("image.hex")},
        {"read", dir.file("out.hex")}, {"blank"}, {"lock", "1"}, {"cwv", dir.file("image.hex")},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        const auto r =
            RunCliProgram(dir, Join(Join(SimArgs("AT89C4051", dir.file("board.chip")), {"--trace", dir.file("t.txt")}),
                                    command));
        EXPECT_LE(r.status, 1) << r.err;
        const auto trace = zt::ReadLines(dir.file("t.txt"));
        ASSERT_GE(trace.size(), kProbeTraffic.size());
        EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 7), kProbeTraffic);
        EXPECT_EQ(trace.size() > kProbeTraffic.size(), command[0] != "probe");
    }
}

TEST(CliOutput, ReadToStandardOutputIsTheFileItWouldWrite)
{
    zt::Scratch dir;
    const auto sim = SimArgs("AT89C1051", dir.file("board.chip"));
    zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0x0040, 100)));
    ASSERT_EQ(RunCliProgram(dir, Join(sim, {"cwv", dir.file("image.hex")})).status, 0);

    const auto toFile = RunCliProgram(dir, Join(sim, {"read", dir.file("out.hex")}));
    const auto toOut = RunCliProgram(dir, Join(sim, {"read", "-"}));
    EXPECT_EQ(toFile.status, 0);
    EXPECT_EQ(toOut.status, 0) << toOut.err;
    EXPECT_EQ(toOut.out, zt::ReadText(dir.file("out.hex")));
    EXPECT_EQ(zt::CountOf(toOut.out, "\r\n"), 64u + 1u) << "64 records and the end record";
    EXPECT_EQ(toOut.out.substr(toOut.out.size() - 13), ":00000001FF\r\n");
    // Its message goes where it cannot mix with the image.
    EXPECT_EQ(toOut.err, "read: 1024 bytes of AT89C1051 written to standard output (Intel HEX)\n");
}

// --quiet: silence on success, and one line on standard error that says
// why for every other exit status (inside `make flash` it is all the user
// sees).
TEST(CliOutput, QuietKeepsOneLineForEveryFailure)
{
    zt::Scratch dir;
    const auto sim = SimArgs("AT89C2051", dir.file("board.chip"));
    zt::WriteText(dir.file("a.hex"), zt::HexImage(zt::Pattern(0, 32, 1)));
    zt::WriteText(dir.file("b.hex"), zt::HexImage(zt::Pattern(0, 32, 2)));
    struct Run {
        std::vector<std::string> command;
        int status;
        std::string err;
    };
    const std::vector<Run> runs{
        {{"cwv", dir.file("a.hex")}, 0, ""},
        {{"verify", dir.file("b.hex")}, 1, "zandor-cli: verify: 32 bytes differ, first at 0x0000\n"},
        {{"write", dir.file("b.hex")}, 1,
         "zandor-cli: write: the chip was not erased: 31 bytes need bits set that only an erase sets; cwv or "
         "update erases it first\n"},
        {{"blank"}, 1, "zandor-cli: blank: 32 bytes are not FF, first at 0x0000\n"},
        {{"erase"}, 0, ""},
        {{"blank"}, 0, ""},
        {{"lock", "1,2"}, 0, ""},
        {{"-P", "sim:time=virtual,chip=AT89C4051", "id"}, 1,
         "zandor-cli: id: the chip's signature names AT89C4051, not AT89C2051 (--chip)\n"},
    };
    for (const auto& [command, status, err] : runs) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> args = Join(Join(sim, {"-q"}), command);
        if (command[0] == "-P")
            args = Join({"-p", "AT89C2051", "--mhz", "2394.9", "-q"}, command);
        const auto r = RunCliProgram(dir, args);
        EXPECT_EQ(r.status, status);
        // id's report is what the user asked for: shown all the same.
        EXPECT_EQ(r.out, command[0] == "-P" ? "signature at 0x0000: 1E 41\n" : "");
        EXPECT_EQ(r.err, err);
    }
}

TEST(CliOutput, DisasmPrintsTheListingWithoutThePort)
{
    zt::Scratch dir;
    // LJMP 0030h at the reset vector; at 0030h: MOV A,#55h; SJMP $.
    const std::string text = zt::HexImage({{0x0000, 0x02}, {0x0001, 0x00}, {0x0002, 0x30}, {0x0030, 0x74}, {0x0031, 0x55},
                                     {0x0032, 0x80}, {0x0033, 0xFE}});
    zt::WriteText(dir.file("prog.hex"), text);
    const auto r = RunCliProgram(dir, {"--port", "parport7", "--trace", dir.file("t.txt"), "disasm", dir.file("prog.hex")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("LJMP  L0030"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("MOV   A,#55H"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("t.txt"))) << "disasm needs no board";
}

// -v shows the set-up on standard error, one fact a line; -vv each stage
// too. Standard output stays as without it.
TEST(CliOutput, VerboseShowsTheSetUp)
{
    zt::Scratch dir;
    zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0x0100, 40)));
    const auto sim = SimArgs("AT89C4051", dir.file("board.chip"));
    const auto plain = RunCliProgram(dir, Join(sim, {"cwv", dir.file("image.hex")}));
    const auto v = RunCliProgram(dir, Join(sim, {"-v", "cwv", dir.file("image.hex")}));
    const auto vv = RunCliProgram(dir, Join(sim, {"-v", "--verbose", "cwv", dir.file("image.hex")}));
    EXPECT_EQ(v.status, 0) << v.err;
    EXPECT_EQ(v.out, plain.out);
    EXPECT_EQ(vv.out, plain.out);
    for (const std::string& line :
         {dir.file("image.hex") + ": Intel HEX, 3 records, 40 data bytes planned\n",
          std::string("port: simulated board, AT89C4051 in the socket\n"),
          std::string("port mode: bidirectional, the chip can be read back (the probe read back FF)\n"),
          std::string("clock: 2394.9 MHz (--mhz)\n"),
          std::string("timing: standard (the waits of zandor); delay unit: DelayBase 23940 count-down steps, about ")}) {
        EXPECT_NE(v.err.find(line), std::string::npos) << line << "in:\n" << v.err;
        EXPECT_NE(vv.err.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(v.err.find("write: begins"), std::string::npos);
    EXPECT_NE(vv.err.find("write: begins\n"), std::string::npos) << vv.err;
    EXPECT_NE(vv.err.find("verify: done; the closing sequence left the board idle\n"), std::string::npos) << vv.err;

    const auto shortTiming = RunCliProgram(dir, Join(sim, {"-vv", "--timing", "short", "--no-bidi", "erase"}));
    EXPECT_NE(shortTiming.err.find("timing: short (the waits of zandor2); delay unit: DelayBase 2394 count-down steps"),
              std::string::npos)
        << shortTiming.err;
    EXPECT_NE(shortTiming.err.find("port mode: output-only, reading back switched off (--no-bidi)"), std::string::npos)
        << shortTiming.err;
}
