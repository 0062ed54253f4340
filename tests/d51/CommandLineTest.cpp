// How d51.exe is called (by the window and by hand) and how it treats
// HEX files it cannot use.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "D51TestSupport.h"

namespace d51test {
namespace {

const std::string kEnd = ":00000001FF\n";

TEST(D51CommandLine, HelpGoesToStdout) {
    ScratchDir dir;
    const RunResult run = runD51(dir.path(), {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("Usage: d51.exe NAME"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(D51CommandLine, NoNameIsAUsageError) {
    ScratchDir dir;
    const RunResult run = runD51(dir.path(), {});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("Usage"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// The window runs "d51.exe NAME" in the directory holding NAME.hex; by hand
// the name may carry its extension, and sdcc's .ihx files are read as they are.
struct Naming {
    const char* file;      // the HEX file on disk
    const char* argument;  // what d51.exe is given
    const char* listing;   // the listing it must write
    friend void PrintTo(const Naming& naming, std::ostream* os) { *os << "d51.exe " << naming.argument; }
};

class D51Naming : public ::testing::TestWithParam<Naming> {};

TEST_P(D51Naming, WritesTheListingBesideTheHexFile) {
    ScratchDir dir;
    writeText(dir / GetParam().file, ztest::HexRecord(0x00, 0x0000, {0x74, 0x12, 0x80, 0xFE}) + "\n" + kEnd);
    const RunResult run = runD51(dir.path(), {GetParam().argument});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    const std::string listing = readText(dir / GetParam().listing);
    EXPECT_NE(listing.find("        MOV   A,#12H            ; 0000: 74 12\n"), std::string::npos) << listing;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

INSTANTIATE_TEST_SUITE_P(Names, D51Naming,
                         ::testing::Values(Naming{"temxyzbg.hex", "temxyzbg", "temxyzbg.d51"},
                                           Naming{"temxyzbg.hex", "temxyzbg.hex", "temxyzbg.d51"},
                                           Naming{"PROG.HEX", "PROG.HEX", "PROG.d51"},
                                           Naming{"demo.ihx", "demo.ihx", "demo.d51"},
                                           Naming{"my.prog.hex", "my.prog", "my.prog.d51"}));

// A NAME with any other extension is refused before anything is read or
// written: "d51.exe prog.d51" must not take the listing for its input (and
// then remove it as a stale listing).
TEST(D51CommandLine, OtherExtensionsAreRefusedAndTouchNothing) {
    for (const char* argument : {"prog.d51", "prog.asm", "prog.ctl", "prog.txt"}) {
        ScratchDir dir;
        writeText(dir / "prog.hex", ztest::HexRecord(0x00, 0x0000, {0x80, 0xFE}) + "\n" + kEnd);
        writeText(dir / "prog.d51", "my listing\n");
        writeText(dir / "prog.asm", "my source\n");
        const RunResult run = runD51(dir.path(), {argument});
        EXPECT_EQ(run.exitCode, 2) << argument;
        EXPECT_NE(run.err.find(std::string("d51: ") + argument + " has the extension"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Usage"), std::string::npos) << run.err;
        EXPECT_EQ(readText(dir / "prog.d51"), "my listing\n") << argument;
        EXPECT_EQ(readText(dir / "prog.asm"), "my source\n") << argument;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3) << argument;
    }
}

// The listing is written beside the old one and renamed over it: the old
// file's permissions stay, a symbolic link stays a link (the file it points
// to gets the listing), and a listing that cannot be written leaves what
// was there.
TEST(D51CommandLine, ListingReplacesTheOldOneSafely) {
    const std::string hex = ztest::HexRecord(0x00, 0x0000, {0x80, 0xFE}) + "\n" + kEnd;
    {
        ScratchDir dir;
        writeText(dir / "prog.hex", hex);
        writeText(dir / "prog.d51", "old\n");
        fs::permissions(dir / "prog.d51", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        ASSERT_EQ(runD51(dir.path(), {"prog"}).exitCode, 0);
        EXPECT_NE(readText(dir / "prog.d51").find("SJMP"), std::string::npos);
        EXPECT_EQ(fs::status(dir / "prog.d51").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    }
    {
        ScratchDir dir;
        writeText(dir / "prog.hex", hex);
        fs::create_directory(dir / "keep");
        writeText(dir / "keep" / "real.d51", "old\n");
        fs::create_symlink("keep/real.d51", dir / "prog.d51");
        ASSERT_EQ(runD51(dir.path(), {"prog"}).exitCode, 0);
        EXPECT_TRUE(fs::is_symlink(dir / "prog.d51"));
        EXPECT_NE(readText(dir / "keep" / "real.d51").find("SJMP"), std::string::npos);
    }
    {
        ScratchDir dir;
        writeText(dir / "prog.hex", hex);
        fs::create_directory(dir / "prog.d51");
        writeText(dir / "prog.d51" / "inside", "kept\n");
        const RunResult run = runD51(dir.path(), {"prog"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("d51: cannot write prog.d51: it is a directory"), std::string::npos) << run.err;
        EXPECT_EQ(readText(dir / "prog.d51" / "inside"), "kept\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    }
}

// Variations of valid Intel HEX that must all be read.
struct GoodHex {
    const char* name;
    std::string text;
    const char* expected = "        MOV   A,#12H            ; 0000: 74 12";
    friend void PrintTo(const GoodHex& hex, std::ostream* os) { *os << hex.name; }
};

class D51GoodHex : public ::testing::TestWithParam<GoodHex> {};

TEST_P(D51GoodHex, IsAccepted) {
    ScratchDir dir;
    writeText(dir / "prog.hex", GetParam().text);
    const RunResult run = runD51(dir.path(), {"prog"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string listing = readText(dir / "prog.d51");
    EXPECT_NE(listing.find(GetParam().expected), std::string::npos) << listing;
}

INSTANTIATE_TEST_SUITE_P(
    Variants, D51GoodHex,
    ::testing::Values(GoodHex{"Plain", ":02000000741278\n" + kEnd},
                      GoodHex{"CrLf", ":02000000741278\r\n:00000001FF\r\n"},
                      GoodHex{"LowerCase", ":030000007412a5d2\n:00000001ff\n"},
                      GoodHex{"NoFinalNewline", ":02000000741278\n:00000001FF"},
                      GoodHex{"ExtendedAndStartAddress", ":020000040000FA\n:0400000500000000F7\n:020000020000FC\n"
                                                         ":0400000300000000F9\n:02000000741278\n" + kEnd},
                      GoodHex{"SegmentAddress", ":020000020010EC\n:02000000741278\n" + kEnd, "; 0100: 74 12"},
                      GoodHex{"BlankLinesAndTextAfterEnd", "\n:02000000741278\n\n" + kEnd + "whatever\n"},
                      // Records that overlap with the same bytes agree.
                      GoodHex{"SameBytesTwice", ":02000000741278\n:0100010012EC\n" + kEnd}),
    [](const ::testing::TestParamInfo<GoodHex>& info) { return std::string(info.param.name); });

// Broken input: one message on stderr, a non-zero exit, and no listing at
// all -- not even a stale one from an earlier run.
struct BadHex {
    const char* name;
    std::string text;  // empty: prog.hex does not exist (but see EmptyFile)
    const char* message;
    friend void PrintTo(const BadHex& hex, std::ostream* os) { *os << hex.name; }
};

class D51BadHex : public ::testing::TestWithParam<BadHex> {};

TEST_P(D51BadHex, IsRefusedWithoutAListing) {
    ScratchDir dir;
    if (!GetParam().text.empty() || std::string(GetParam().name) == "EmptyFile") writeText(dir / "prog.hex", GetParam().text);
    writeText(dir / "prog.d51", "stale listing of an earlier image\n");
    const RunResult run = runD51(dir.path(), {"prog"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_LT(run.exitCode, 128) << "d51.exe died from a signal";
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir / "prog.d51"));
    EXPECT_FALSE(fs::exists(dir / "prog.d51.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, D51BadHex,
    ::testing::Values(
        BadHex{"MissingFile", "", "d51: cannot open prog.hex: No such file or directory"},
        BadHex{"EmptyFile", std::string(), "d51: prog.hex: the file is empty: it holds no Intel HEX records"},
        BadHex{"OnlyBlankLines", "\n\r\n  \n", "d51: prog.hex: the file holds only blank lines"},
        BadHex{"OverlapWithOtherBytes", ":02000000741278\n:020010000102EB\n:0100010013EB\n" + kEnd,
               "d51: prog.hex: line 3: gives 13H for address 0001H, but line 1 gave 12H"},
        BadHex{"BadChecksum", ":02000000741277\n" + kEnd, "line 1: checksum"},
        BadHex{"IllegalCharacter", ":0200000074G277\n" + kEnd, "line 1: illegal character 'G'"},
        BadHex{"TruncatedRecord", ":020000007412\n" + kEnd, "line 1: record is truncated"},
        BadHex{"TruncatedFile", ":02000000741278\n:0400", "line 2: record is truncated"},
        BadHex{"OddDigitCount", ":02000000741278F\n" + kEnd, "line 1: odd number"},
        BadHex{"MissingColon", "02000000741278\n" + kEnd, "line 1: record does not start with ':'"},
        BadHex{"NoEndRecord", ":02000000741278\n", "no end-of-file record"},
        BadHex{"UnknownRecordType", ":00000006FA\n" + kEnd, "line 1: unknown record type 06H"},
        BadHex{"DataBeyond64K", ":02FFFF0074127A\n" + kEnd, "line 1: data reaches beyond the 64K"},
        BadHex{"LinearAddressBeyond64K", ":020000040001F9\n:02000000741278\n" + kEnd, "line 2: data reaches beyond"},
        BadHex{"SegmentAddressBeyond64K", ":020000021000EC\n:02000000741278\n" + kEnd, "line 2: data reaches beyond"},
        BadHex{"BinaryGarbage", std::string("\x7f" "ELF\x01\x02\x00\x00", 8), "line 1: record does not start"}),
    [](const ::testing::TestParamInfo<BadHex>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace d51test
