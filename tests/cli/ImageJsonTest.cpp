// A refused image through --json: each failure's kind and fields beside its
// text, and the exit status, before the board is touched.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

// Each row is one `--json write` run of its own, and each must end with exactly one failure, whose
// fields are compared as a whole object.
TEST(CliImageJson, EachRefusalWithItsKindAndFields)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> options;   // before the command
        nlohmann::json fields;              // the failure's fields besides its text and path
        std::string said;                   // its text after the file's name
    };
    const std::string end = ":00000001FF\r\n";
    // A HEX checksum makes the record's bytes add up to 0 modulo 256: 03+00+00+00+02+00+0B is 10
    // hex, so F0 is expected and 86 refused. The S-record's is the complement instead: 13 and the
    // data's 78 make 8B, and FF less 8B is 74. For the address conflict, `expected` is the value
    // of the earlier line and `actual` that of the later one; for the image beyond the chip,
    // `expected` is the chip's size, 2048, which is also the first address outside it (0x0800).
    const std::vector<Case> cases{
        {"fw.hex", ":0300000002000B86\r\n" + end, {},
         {{"kind", "hex-bad-checksum"}, {"line", 1}, {"actual", 0x86}, {"expected", 0xF0}},
         " line 1: checksum 86, the record's bytes give F0"},
        {"fw.hex", ":0300000002000B\r\n" + end, {},
         {{"kind", "hex-cut-short"}, {"line", 1}, {"count", 7}, {"expected", 8}}, " line 1: record cut short (7 of 8 bytes)"},
        {"fw.hex", ":03000000G2000BF0\r\n" + end, {},
         {{"kind", "hex-bad-digit"}, {"line", 1}, {"column", 10}, {"found", "G"}},
         " line 1: 'G' at column 10 is not a hex digit"},
        {"fw.hex", "", {}, {{"kind", "image-empty"}}, ": empty file"},
        {"fw.hex", ":0300000002000BF0\r\n", {}, {{"kind", "hex-no-end-record"}, {"line", 1}},
         ": no end record (:00000001FF) after line 1"},
        {"ab.hex", ":0100000012ED\r\n" + end + ":0100010013EB\r\n" + end, {},
         {{"kind", "hex-data-after-end"}, {"line", 3}, {"other_line", 2}},
         " line 3: data after the end record of line 2; two files joined?"},
        {"fw.hex", ":0100010034CA\r\n:0100010056A8\r\n" + end, {},
         {{"kind", "image-address-conflict"}, {"line", 2}, {"other_line", 1}, {"address", "0x0001"}, {"actual", 0x56},
          {"expected", 0x34}},
         " line 2: address 0x0001 given again with another value, 0x56 (line 1 gave it 0x34)"},
        {"blink.hex", "X is no record\r\n", {}, {{"kind", "hex-not-intel-hex"}, {"line", 1}, {"found", "X"}},
         " is not Intel HEX: line 1 begins with 'X'; a binary image takes .bin or --format bin"},
        {"fw.hex", ":01080000AA4D\r\n" + end, {},
         {{"kind", "image-beyond-chip"}, {"line", 1}, {"address", "0x0800"}, {"expected", 2048}, {"detail", "AT89C2051"}},
         ": Line 1: address 0800 is beyond the 2048 bytes of the AT89C2051 (0000 to 07FF); nothing was sent to the chip."},
        {"fw.s19", "S1130000000102030405060708090A0B0C0D0E0F75\r\n", {},
         {{"kind", "srec-bad-checksum"}, {"line", 1}, {"actual", 0x75}, {"expected", 0x74}},
         " line 1: bad checksum 75 (the record's bytes give 74)"},
        {"fw.bin", "", {"--format", "bin"}, {{"kind", "binary-empty"}}, ": the file is empty"},
        // PowerShell's UTF-16 with half of a character at byte 4 (after the mark and the colon).
        {"fw.hex", std::string("\xFF\xFE:\0\x00\xD8", 6) + std::string("0\0", 2), {},
         {{"kind", "image-unreadable-text"}, {"found", "little-endian"}, {"address", "0x0004"}},
         " is UTF-16 (little-endian, with a byte order mark) text with half of a character (a lone surrogate) at "
         "byte 4; save it as UTF-8 or ANSI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (": " + c.text));
        // A new folder for each row gives each run a chip file of its own, so no row depends on
        // the one before.
        zt::Scratch dir;
        const std::string path = dir.file(c.name);
        zt::WriteText(path, c.text);
        const auto sim = zt::SimArgs("AT89C2051", dir.file("chip.sim"));
        // The row's options go in before the command; --format bin is what has the empty fw.bin
        // judged as a binary image.
        const zt::Outcome run = zt::RunCliProgram(dir, zt::Join(zt::Join(sim, c.options), {"--json", "write", path}));
        EXPECT_EQ(run.status, 2);
        const nlohmann::json j = nlohmann::json::parse(run.out);
        // This has to be an ASSERT, since the lines below take element 0 of the array.
        ASSERT_EQ(j["failures"].size(), 1u) << run.out;
        // A copy, because two of its keys are erased below while `j` is still read afterwards.
        nlohmann::json failure = j["failures"][0];
        EXPECT_EQ(failure["path"], path);
        const std::string text = failure["text"];
        EXPECT_EQ(text, path + c.said);
        // With the text and path checked and removed, the rest must equal the row's fields
        // exactly, so a field too many fails the test just as a missing one does.
        failure.erase("text");
        failure.erase("path");
        EXPECT_EQ(failure, c.fields);
        EXPECT_EQ(j["errors"][0], text);   // the old strings, for scripts that read them
        // The status in the object must agree with the one the process itself returned.
        EXPECT_EQ(j["exit_status"], 2);
    }
}

} // namespace
