// zandor-cli disasm: more entry points with --entry (and FILE.ctl), and
// d51.exe's complaints naming the user's files, never the scratch copy.
#include <gtest/gtest.h>

#include "CliSupport.h"
#include "cli/CliOptions.h"
#include "words/FailureWords.h"

using namespace zandor;
using namespace zandor::cli;
using zt::RunCliProgram;

namespace {

// LJMP 0030h; 0030h: SJMP $; 0040h: MOV A,#55h; RET, reached by nothing
// d51.exe can see (a pointer in RAM, say).
std::string HiddenRoutine()
{
    return zt::HexImage({{0x0000, 0x02}, {0x0001, 0x00}, {0x0002, 0x30}, {0x0030, 0x80}, {0x0031, 0xFE},
                         {0x0040, 0x74}, {0x0041, 0x55}, {0x0042, 0x22}});
}

} // namespace

TEST(CliDisasm, EntryOptionsAreParsed)
{
    CliOptions o;
    ASSERT_FALSE(ParseCliOptions({"disasm", "--entry", "0100", "a.hex", "--entry=0x2A", "--entry", "ffffH"}, o));
    EXPECT_EQ(o.entries, (std::vector<std::uint16_t>{0x0100, 0x002A, 0xFFFF}));

    const std::vector<std::pair<std::vector<std::string>, std::string>> refused{
        {{"--entry", "10000", "disasm", "a.hex"}, "--entry needs a code address in hex from 0000 to FFFF, not '10000'"},
        {{"--entry", "12G4", "disasm", "a.hex"}, "not '12G4'"},
        {{"--entry", "", "disasm", "a.hex"}, "not ''"},
        {{"--entry", "0100", "--chip", "AT89C2051", "erase"}, "--entry is for disasm only"},
    };
    for (const auto& [args, reason] : refused) {
        CliOptions r;
        const std::optional<Failure> refused = ParseCliOptions(args, r);
        ASSERT_TRUE(refused) << args[1];
        const std::string why = FailureText(*refused, FaultReader::Cli);
        EXPECT_NE(why.find(reason), std::string::npos) << why;
    }
}

TEST(CliDisasm, EntryAndControlFileReachHiddenCode)
{
    zt::Scratch dir;
    zt::WriteText(dir.file("prog.hex"), HiddenRoutine());
    const auto plain = RunCliProgram(dir, {"disasm", dir.file("prog.hex")});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.find("MOV   A,#55H"), std::string::npos) << plain.out;

    const auto entry = RunCliProgram(dir, {"disasm", "--entry", "40", dir.file("prog.hex")});
    ASSERT_EQ(entry.status, 0) << entry.err;
    EXPECT_NE(entry.out.find("MOV   A,#55H            ; 0040: 74 55"), std::string::npos) << entry.out;

    zt::WriteText(dir.file("prog.ctl"), "label 0040 hidden\n");
    const auto named = RunCliProgram(dir, {"disasm", "--entry", "0x40", dir.file("prog.hex")});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_NE(named.out.find("hidden: MOV   A,#55H"), std::string::npos) << named.out;
}

TEST(CliDisasm, ComplaintsNameTheUsersFile)
{
    zt::Scratch dir;
    zt::WriteText(dir.file("prog.hex"), HiddenRoutine());
    zt::WriteText(dir.file("prog.ctl"), "entry 0040\ncode 0050\n");
    const auto r = RunCliProgram(dir, {"disasm", dir.file("prog.hex")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(dir.file("prog.ctl") + ": line 2: unknown directive 'code'"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("temxyzbg"), std::string::npos) << r.err;
}
