// What d51.exe writes with --failure-file when it makes no listing: the
// facts of its one line on standard error as KEY=VALUE fields, for the
// program that runs it (zandor-cli disasm). The line itself stays as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "D51TestSupport.h"

namespace d51test {
namespace {

// The end record has count 00, address 0000 and type 01; its checksum is FFH because 01H + FFH is
// 100H, whose low byte is 0.
const std::string kEndOfRecords = ":00000001FF\n";

// One failing run: the files to set up, then the message and record expected. hex needs its two
// markers because an empty string is a case of its own, a prog.hex of no bytes. name becomes part
// of the test's name, so it must be unique and hold only letters, digits and underscores.
struct RecordCase {
    const char* name;
    std::string hex;      // prog.hex; "-": none, "/": a folder in its place
    std::string control;  // prog.ctl; "" none
    bool listingFolder;   // a folder stands where prog.d51 goes
    std::string said;     // d51's line on standard error, exactly
    std::string record;   // the record, exactly
    friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
};

class D51FailureRecord : public ::testing::TestWithParam<RecordCase> {};

// Standard error and the record are compared whole, so a changed word or a missing final newline
// fails the case.
TEST_P(D51FailureRecord, GivesTheFactsOfItsMessage) {
    const RecordCase& c = GetParam();
    ScratchDir dir;
    if (c.hex == "/")
        fs::create_directory(dir / "prog.hex");
    else if (c.hex != "-")
        writeText(dir / "prog.hex", c.hex);
    if (!c.control.empty()) writeText(dir / "prog.ctl", c.control);
    if (c.listingFolder) fs::create_directory(dir / "prog.d51");
    // This text must be gone after the run: a record appended to it, or none written, fails the
    // comparison below.
    writeText(dir.path().parent_path() / "why.txt", "a record of an earlier run\n");

    const RunResult run = runD51(dir.path(), {"--failure-file", (dir.path().parent_path() / "why.txt").string(), "prog"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, c.said);
    EXPECT_EQ(readText(dir.path().parent_path() / "why.txt"), c.record);
    EXPECT_EQ(run.out, "");
}

// The data record :02000000741278 sums to 02H + 74H + 12H = 88H, so its checksum is 78H, and 77H
// in BadChecksum is one too low. Columns count from 1 with the colon: in IllegalCharacter the G
// comes after the colon, eight header digits and 74, in column 12. The string with \x01 is split
// in two because a hex escape would otherwise take in the digits 41278 that follow it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, D51FailureRecord,
    ::testing::Values(
        RecordCase{"MissingHexFile", "-", "", false, "d51: cannot open prog.hex: No such file or directory\n",
             "kind=cannot-open\nfile=hex\nproblem=No such file or directory\n"},
        RecordCase{"HexFileIsAFolder", "/", "", false, "d51: cannot read prog.hex: it is a directory\n",
             "kind=cannot-read\nfile=hex\nproblem=it is a directory\n"},
        RecordCase{"IllegalCharacter", ":0200000074G277\n" + kEndOfRecords, "", false,
             "d51: prog.hex: line 1: illegal character 'G' in column 12\n",
             "kind=hex-line\nfile=hex\nline=1\ncolumn=12\nfound=G\nproblem=illegal character 'G' in column 12\n"},
        // A byte that is no character, and '%' itself, come back from %XX.
        RecordCase{"ControlCharacter", ":02000000741278\n:02000000\x01" "41278\n" + kEndOfRecords, "", false,
             "d51: prog.hex: line 2: illegal character byte 01H in column 10\n",
             "kind=hex-line\nfile=hex\nline=2\ncolumn=10\nfound=%01\nproblem=illegal character byte 01H in column 10\n"},
        RecordCase{"PercentSign", "%02000000741278\n" + kEndOfRecords, "", false,
             "d51: prog.hex: line 1: record does not start with ':' (found '%')\n",
             "kind=hex-line\nfile=hex\nline=1\ncolumn=1\nfound=%25\nproblem=record does not start with ':' (found '%25')\n"},
        RecordCase{"BadChecksum", ":02000000741277\n" + kEndOfRecords, "", false,
             "d51: prog.hex: line 1: checksum is 77H but the record needs 78H\n",
             "kind=hex-line\nfile=hex\nline=1\nproblem=checksum is 77H but the record needs 78H\n"},
        RecordCase{"EmptyHexFile", "", "", false, "d51: prog.hex: the file is empty: it holds no Intel HEX records\n",
             "kind=hex-file\nfile=hex\nproblem=the file is empty: it holds no Intel HEX records\n"},
        RecordCase{"NoEndRecord", ":02000000741278\n", "", false, "d51: prog.hex: no end-of-file record (file truncated?)\n",
             "kind=hex-file\nfile=hex\nproblem=no end-of-file record (file truncated?)\n"},
        RecordCase{"BadControlLine", ":02000000741278\n" + kEndOfRecords, "entry 0000\ncode 0200\n", false,
             "d51: prog.ctl: line 2: unknown directive 'code' (known: entry, data, label)\n",
             "kind=control-line\nfile=control\nline=2\nproblem=unknown directive 'code' (known: entry, data, label)\n"},
        RecordCase{"EntryInData", ":02000000741278\n" + kEndOfRecords, "data 0300-03FF\nentry 0310\n", false,
             "d51: prog.ctl: line 2: the entry 0310H lies in the data range 0300H-03FFH of line 1\n",
             "kind=control-line\nfile=control\nline=2\nproblem=the entry 0310H lies in the data range 0300H-03FFH of line 1\n"},
        RecordCase{"ListingUnwritable", ":02000000741278\n" + kEndOfRecords, "", true, "d51: cannot write prog.d51: it is a directory\n",
             "kind=cannot-write\nfile=listing\nproblem=it is a directory\n"}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// A listing made: no record, and none left from an earlier run. Without the
// option (the window's "d51.exe temxyzbg") no record is written anywhere.
TEST(D51FailureRecordFile, OnlyWhenAskedAndOnlyForNoListing) {
    ScratchDir dir;
    const fs::path why = dir.path().parent_path() / "why.txt";
    writeText(dir / "prog.hex", ":02000000741278\n" + kEndOfRecords);
    // Left there on purpose: the run below must remove an old record, not merely write none.
    writeText(why, "kind=other\n");
    RunResult run = runD51(dir.path(), {"--failure-file=" + why.string(), "prog"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::exists(why));
    EXPECT_TRUE(fs::exists(dir / "prog.d51"));

    writeText(dir / "prog.hex", "");
    run = runD51(dir.path(), {"prog"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "d51: prog.hex: the file is empty: it holds no Intel HEX records\n");
    // The one entry left is prog.hex: the failed run also took away the prog.d51 made above, so no
    // outdated listing stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(why));

    // The option comes once as the last argument with nothing after it and once with nothing after
    // the equals sign. Both are wrong usage, exit code 2, unlike the 1 of a listing that could not
    // be made.
    for (const auto& args : {std::vector<std::string>{"prog", "--failure-file"},
                             std::vector<std::string>{"--failure-file=", "prog"}}) {
        run = runD51(dir.path(), args);
        EXPECT_EQ(run.exitCode, 2);
        // Searching backwards from position 0 can match only at the start, so this checks a prefix
        // and leaves the rest of the usage text open.
        EXPECT_EQ(run.err.rfind("d51: --failure-file needs a file name\nUsage: d51.exe NAME\n", 0), 0u) << run.err;
    }

    // Never in place of one of d51's own files.
    writeText(dir / "prog.hex", ":02000000741278\n" + kEndOfRecords);
    // Neither prog.ctl nor prog.d51 exists at this point, so a name is refused even when there is
    // no file to lose. ./prog.d51 shows that another spelling of the same file is caught too.
    for (const auto& [given, own] : {std::pair{"prog.hex", "prog.hex"}, {"prog.ctl", "prog.ctl"}, {"./prog.d51", "prog.d51"}}) {
        run = runD51(dir.path(), {"--failure-file", given, "prog"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.rfind(std::string("d51: --failure-file ") + given + " is " + own +
                                    ": name another file for the failure record\n", 0),
                  0u)
            << run.err;
    }
    // The refusal has to come before any work: the input is unchanged and no listing was made.
    EXPECT_EQ(readText(dir / "prog.hex"), ":02000000741278\n" + kEndOfRecords);
    EXPECT_FALSE(fs::exists(dir / "prog.d51"));
}

}  // namespace
}  // namespace d51test
