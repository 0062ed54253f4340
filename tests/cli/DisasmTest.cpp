// zandor-cli disasm: more entry points with --entry (and FILE.ctl), and
// d51.exe's complaints naming the user's files, never the scratch copy:
// from the fields of d51.exe's failure record, never from its message.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "CliSupport.h"
#include "cli/CliOptions.h"
#include "cli/Disasm.h"
#include "base/Hex.h"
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

// The failure of a run of d51.exe that made no listing: the kind and the
// fields of d51.exe's record, with the user's files (what --json would
// report), and zandor-cli's line worded from them. The real d51.exe for a
// bad control line; a stand-in beside a copy of zandor-cli for what
// zandor-cli's own check of the image never lets reach d51.exe, a control
// file of --entry alone, and a d51.exe that leaves no record (one that
// crashed, or an older one).
TEST(CliDisasm, FailureHasTheKindAndFieldsOfTheRecord)
{
    zt::Scratch dir;
    std::filesystem::create_directory(dir.file("bin"));
    std::filesystem::copy_file(zt::CliPath(), dir.file("bin/zandor-cli"));
    zt::WriteText(dir.file("prog.hex"), HiddenRoutine());
    ImageText image;
    image.loadFile(dir.file("prog.hex"));

    struct Row {
        const char* what;
        const char* control;    // prog.ctl ("" none)
        const char* standIn;    // the stand-in's record ("" the real d51.exe; "-" none written)
        std::vector<std::uint16_t> entries;
        Failure failure;        // '@' in path for the scratch folder
        const char* said;       // after "zandor-cli: ", '@' for the scratch folder
    };
    const std::vector<Row> rows{
        {"a bad control line", "entry 0040\ncode 0050\n", "", {},
         {.kind = FailureKind::DisassemblerControlLine, .path = "@prog.ctl", .line = 2,
          .detail = "unknown directive 'code' (known: entry, data, label)"},
         "d51.exe: @prog.ctl: line 2: unknown directive 'code' (known: entry, data, label)"},
        {"a bad hex line", "",
         "kind=hex-line\nfile=hex\nline=3\ncolumn=5\nfound=%0D\nproblem=illegal character byte 0DH in column 5\n", {},
         {.kind = FailureKind::DisassemblerHexLine, .path = "@prog.hex", .line = 3, .column = 5, .found = "\r",
          .detail = "illegal character byte 0DH in column 5"},
         "d51.exe: @prog.hex: line 3: illegal character byte 0DH in column 5"},
        {"a control file of --entry alone", "", "kind=control-line\nfile=control\nline=1\nproblem=bad entry\n", {0x40},
         {.kind = FailureKind::DisassemblerControlLine, .line = 1, .option = "--entry", .detail = "bad entry"},
         "d51.exe: --entry: line 1: bad entry"},
        {"an unreadable file", "", "kind=cannot-open\nfile=hex\nproblem=Permission denied\n", {},
         {.kind = FailureKind::DisassemblerFileUnopenable, .path = "@prog.hex", .detail = "Permission denied"},
         "d51.exe: cannot open @prog.hex: Permission denied"},
        {"no record", "", "-", {}, {.kind = FailureKind::DisassemblerNoListing, .path = "@prog.hex"},
         "d51.exe: @prog.hex: d51.exe made no listing of the file"},
    };
    const std::string folder = dir.file("");
    const auto inFolder = [&folder](std::string text) {
        std::string out;
        for (char c : text)
            out += c == '@' ? folder : std::string(1, c);
        return out;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove(dir.file("prog.ctl"));
        if (*row.control)
            zt::WriteText(dir.file("prog.ctl"), row.control);
        std::filesystem::remove(dir.file("bin/d51.exe"));
        if (*row.standIn == '\0') {
            std::filesystem::copy_file(std::string(ZANDOR_BIN_DIR) + "/d51.exe", dir.file("bin/d51.exe"));
        } else {
            // Called as "d51.exe --failure-file FILE temxyzbg".
            const std::string record = std::string(row.standIn) == "-" ? "" : "cat > \"$2\" <<'END'\n" + std::string(row.standIn) + "END\n";
            zt::WriteText(dir.file("bin/d51.exe"), "#!/bin/sh\n" + record + "exit 1\n");
            ASSERT_EQ(chmod(dir.file("bin/d51.exe").c_str(), 0755), 0);
        }

        std::vector<std::string> argv{dir.file("bin/zandor-cli"), "disasm"};
        for (std::uint16_t entry : row.entries)
            argv.insert(argv.end(), {"--entry", UpperHex(entry, 4)});
        argv.push_back(dir.file("prog.hex"));
        const int status = zt::WaitStatus(zt::Start(argv, "/dev/null", dir.file(".stdout"), dir.file(".stderr")));
        EXPECT_EQ(status, 2);
        EXPECT_EQ(zt::ReadText(dir.file(".stderr")), "zandor-cli: " + inFolder(row.said) + "\n");
        EXPECT_EQ(zt::ReadText(dir.file(".stdout")), "");

        try {
            Disassemble({dir.file("bin/d51.exe")}, image, dir.file("prog.hex"), row.entries);
            ADD_FAILURE() << "no failure";
        } catch (const FailureError& e) {
            const Failure& f = e.failure;
            EXPECT_EQ(KindName(f.kind), KindName(row.failure.kind));
            EXPECT_EQ(f.path, inFolder(row.failure.path));
            EXPECT_EQ(f.option, row.failure.option);
            EXPECT_EQ(f.line, row.failure.line);
            EXPECT_EQ(f.column, row.failure.column);
            EXPECT_EQ(f.found, row.failure.found);
            EXPECT_EQ(f.detail, row.failure.detail);
            EXPECT_EQ(FailureText(f, FaultReader::Cli), inFolder(row.said));
        }
    }
}
