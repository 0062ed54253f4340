// The one reader of Intel HEX records: what it finds wrong with a line
// (the kind, the column, the values), and how each front-end says it. The
// window keeps the Open check's and the walk's texts; zandor-cli names the
// file, the line and the values.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "image/ChipPlan.h"
#include "image/HexRecords.h"
#include "image/IntelHexCheck.h"
#include "words/FailureWords.h"

namespace zandor {
namespace {

// Each line goes through ReadHexLine and HexLineFailure under the name fw.hex and the number 12,
// and the resulting Failure is compared field by field before its text is. A case that expects no
// fault must give no Failure at all.
TEST(HexRecords, EachFaultWithItsPlaceAndValues)
{
    struct Case {
        const char* line;
        std::optional<FailureKind> kind;   // nullopt: a sound record
        // Columns count from 1 with the colon as column 1. In ":03000000G2000BF0" the eight good
        // digits take columns 2 to 9, so the G is at 10.
        std::optional<size_t> column;
        std::string found;
        // For a record cut short, expected is the number of bytes its count byte calls for and
        // count the whole bytes present; for a bad checksum, expected is the computed value and
        // actual the one in the line.
        std::optional<int64_t> expected, actual, count;
        const char* cli;                   // zandor-cli's line for line 12 of fw.hex
    };
    // Worked numbers: the bytes 03 00 00 00 02 00 0B add up to 10 hex, so the checksum is F0. A
    // count byte of 3 makes 8 bytes with the count, address, type and checksum; a lone last digit
    // adds none, so both cut lines give 7. ":0" has no whole count byte, hence no expected value.
    // The literal with \x07 is split because the escape would otherwise take in the BF0 after it.
    const Case cases[] = {
        {":0300000002000BF0", std::nullopt, {}, "", {}, {}, {}, ""},
        {":0300000002000BF0 ; comment", std::nullopt, {}, "", {}, {}, {}, ""},   // left to the reader that refuses it
        {":00000001FF", std::nullopt, {}, "", {}, {}, {}, ""},
        {"   ", FailureKind::HexEmptyLine, {}, "", {}, {}, {}, "fw.hex line 12: empty line before the end record"},
        {"Z0300", FailureKind::HexNoColon, 1, "Z", {}, {}, {}, "fw.hex line 12: record does not start with ':' (found 'Z')"},
        {" :00000001FF", FailureKind::HexNoColon, 1, " ", {}, {}, {}, "fw.hex line 12: record does not start with ':' (found ' ')"},
        {":03000000G2000BF0", FailureKind::HexBadDigit, 10, "G", {}, {}, {}, "fw.hex line 12: 'G' at column 10 is not a hex digit"},
        {":030000000200\x07" "BF0", FailureKind::HexBadDigit, 14, "\x07", {}, {}, {},
         "fw.hex line 12: the byte 0x07 at column 14 is not a hex digit"},
        {":0300000002000B", FailureKind::HexCutShort, {}, "", 8, {}, 7, "fw.hex line 12: record cut short (7 of 8 bytes)"},
        {":0300000002000BF", FailureKind::HexCutShort, {}, "", 8, {}, 7, "fw.hex line 12: record cut short (7 of 8 bytes)"},
        {":0", FailureKind::HexCutShort, {}, "", {}, {}, 0, "fw.hex line 12: record cut short (0 bytes)"},
        {":0300000002000B86", FailureKind::HexBadChecksum, {}, "", 0xF0, 0x86, {},
         "fw.hex line 12: checksum 86, the record's bytes give F0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<Failure> f = HexLineFailure(ReadHexLine(c.line), "fw.hex", 12);
        // This must stop the test on a mismatch, because the checks below read both f and c.kind
        // without asking again.
        ASSERT_EQ(f.has_value(), c.kind.has_value());
        if (!f)
            continue;
        // The names are compared rather than the enum values, so a mismatch shows up as two
        // readable words.
        EXPECT_EQ(KindName(f->kind), KindName(*c.kind));
        EXPECT_EQ(f->line, 12u);
        EXPECT_EQ(f->column, c.column);
        EXPECT_EQ(f->found, c.found);
        EXPECT_EQ(f->expected, c.expected);
        EXPECT_EQ(f->actual, c.actual);
        EXPECT_EQ(f->count, c.count);
        EXPECT_EQ(FailureText(*f, FaultReader::Cli), c.cli);
    }
}

// Characters after a complete record do not make it unsound: they are kept apart in trailing, and
// the fields are still filled in.
TEST(HexRecords, ASoundRecordsFields)
{
    // The bytes before the checksum add up to 20 hex, which gives E0. The count of 3 ends the
    // record after 17 characters, so "xy" is left over.
    const HexLine read = ReadHexLine(":0300100002000BE0xy");
    ASSERT_TRUE(read.sound());
    EXPECT_EQ(read.record.count, 3);
    EXPECT_EQ(read.record.address, 0x0010);
    EXPECT_EQ(read.record.type, 0x00);
    EXPECT_EQ(read.record.data, (std::vector<uint8_t>{0x02, 0x00, 0x0B}));
    EXPECT_EQ(read.record.checksum, 0xE0);
    EXPECT_EQ(read.trailing, "xy");
    // The colon and 16 digits fill columns 1 to 17, and the x at 18 is the first leftover
    // character that is not a hex digit.
    EXPECT_EQ(read.trailingBadColumn, 18u);
}

// The window's texts come from the same failure values as zandor-cli's
// lines: the Open check's message boxes, the walk's conversion error and
// the address refusals in its error box.
TEST(ImageFailureWords, TheWindowsTextsAndZandorClisLines)
{
    ImageText text;
    text.setLines({":0300000002000BF1", ":00000001FF"});
    HexLoaderCells cells;
    const HexCheckResult corrupt = CheckImage(text, cells);
    ASSERT_TRUE(corrupt.failure);
    // The result is const and its failure carries no file name for the text, so the path is set on
    // a copy. The window's words must come out the same with the path set.
    Failure f = *corrupt.failure;
    f.path = "fw.hex";
    EXPECT_EQ(FailureText(f, FaultReader::Window), corrupt.message);
    EXPECT_EQ(FailureText(f, FaultReader::Window), kCorruptFileMessage);
    EXPECT_EQ(FailureText(f, FaultReader::Cli), "fw.hex line 1: " + std::string(kCorruptFileMessage));

    // The bad digit now stands in the first data pair, and the check reports it as an illegal
    // pair, not as a checksum fault.
    text.setLines({":03000000G2000BF0", ":00000001FF"});
    const HexCheckResult illegal = CheckImage(text, cells);
    ASSERT_TRUE(illegal.failure);
    EXPECT_EQ(KindName(illegal.failure->kind), "hex-illegal-pair");
    EXPECT_EQ(FailureText(*illegal.failure, FaultReader::Window), illegal.message);

    // Here the fault comes as an exception from PlanForChip, and the same Failure has to give both
    // texts. Each case needs at least two lines, since the trace below names lines[1].
    struct Case {
        std::vector<std::string> lines;
        const char* window;
        const char* path;   // the file zandor-cli read, "-" for standard input
        const char* cli;
    };
    // Address 0800 is 2048, one past the last address 07FF, so a single byte there is enough for a
    // refusal. The second file is refused for its base of 1 although it holds no data, and the
    // third for the pair G0 in its data.
    const Case cases[] = {
        {{":0300000002000BF0", ":01080000AA4D", ":00000001FF"},
         "Line 2: address 0800 is beyond the 2048 bytes of the AT89C2051 (0000 to 07FF); nothing was sent to the chip.",
         "fw.hex", "fw.hex: Line 2: address 0800 is beyond the 2048 bytes of the AT89C2051 (0000 to 07FF); nothing was sent to "
         "the chip."},
        {{":020000040001F9", ":00000001FF"},
         "Line 1: an extended address record (type 04) with a base other than 0 moves the data after it to addresses "
         "the AT89C2051 does not have; nothing was sent to the chip.",
         "fw.hex",
         "fw.hex: Line 1: an extended address record (type 04) with a base other than 0 moves the data after it to "
         "addresses the AT89C2051 does not have; nothing was sent to the chip."},
        {{":0300000002000BF0", ":0300030002G00BF0", ":00000001FF"}, "'$G0' is not a valid integer value", "-",
         "standard input: '$G0' is not a valid integer value"},
    };
    // The chip is picked by its place in the table; the name check stops the test if the table's
    // order changes, since the expected texts name this chip and its size.
    const ChipIdentity& chip = kChipTypes[3];
    ASSERT_EQ(chip.name, "AT89C2051");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[1]);
        ImageText t;
        t.setLines(c.lines);
        try {
            // Reaching the line after this call means the image was accepted, which counts as a
            // failure of the case.
            PlanForChip(t, chip);
            ADD_FAILURE() << "not refused";
        } catch (const FailureError& e) {
            // The caught object is const, so the path goes on a copy. The window's words are
            // checked before the path is set and zandor-cli's after it.
            Failure refused = e.failure;
            EXPECT_EQ(FailureText(refused, FaultReader::Window), c.window);
            refused.path = c.path;
            EXPECT_EQ(FailureText(refused, FaultReader::Cli), c.cli);
        }
    }
}

} // namespace
} // namespace zandor
