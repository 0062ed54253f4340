// The words of a refused S-record file: each fault the reader finds
// (image/ImageFormats.h) is a kind with its line and values, and zandor-cli
// says it naming the file and the line, as it always has.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "image/ImageFormats.h"
#include "words/FailureWords.h"
#include "tests/support/HexImage.h"

namespace zandor {
namespace {

// An S-record with a correct checksum.
std::string S(char type, const std::string& hexBody) { return ztest::SRecord(type, hexBody); }

// Why the file f.s19 is refused, as zandor-cli says it.
std::string Said(const ImageLines& read)
{
    // An accepted file gives an empty string, which matches none of the expected texts in the
    // table.
    if (!read.failure)
        return "";
    // The reader is given only the contents and knows no file name, so the name is put on a copy
    // of its failure.
    Failure f = *read.failure;
    f.path = "f.s19";
    return FailureText(f, FaultReader::Cli);
}

// One refused file. The text in what serves twice: it is printed for the parameter, and it becomes
// the test's name, so it has to be unique in the table.
struct BadSRecord {
    const char* what;
    std::string contents;
    FailureKind kind;
    const char* error;   // the start of zandor-cli's words, after the file's name
};

// Some of the numbers: 05 00 10 AA BB add up to 17A hex, and the complement of the low byte 7A is
// 85, the checksum expected in the first case. An S1 record needs two address bytes and a
// checksum, hence at least 3. Three data bytes from FFFE end at 10000, one past the last address.
// In the conflict case AABB at 0010 puts BB at 0011, where the next record wants CC.
const BadSRecord kBadSRecords[] = {
    {"checksum", "S0030000FC\nS1050010AABB00\n", FailureKind::SRecordBadChecksum, "line 2: bad checksum 00 (the record's bytes give 85)"},
    {"length too long", "S1060010AABB8F\n", FailureKind::SRecordLengthMismatch, "line 1: bad length: the length byte says 6 bytes follow, the line has 5"},
    {"length too short", "S1030010\n", FailureKind::SRecordLengthMismatch, "line 1: bad length: the length byte says 3 bytes follow, the line has 2"},
    {"no room for the address", "S10200FD\n", FailureKind::SRecordTooShort, "line 1: bad length: an S1 record needs at least 3 bytes"},
    {"odd digits", "S1050010AABB8\n", FailureKind::SRecordOddDigits, "line 1: odd number of hex digits"},
    {"non-hex", "\n\nS1050010AAGB8F\n", FailureKind::SRecordBadDigit, "line 3: 'G' is not a hexadecimal digit"},
    {"control byte", "S1050010AA\x01" "B8F\n", FailureKind::SRecordBadDigit, "line 1: the byte 0x01 is not a hexadecimal digit"},
    {"S4", S('4', "0000AA"), FailureKind::SRecordReservedType, "line 1: S4 records are not accepted"},
    {"unknown type", "SA050010AABB8F\n", FailureKind::SRecordUnknownType, "line 1: unknown record type SA"},
    {"Intel HEX line", ":0100000012ED\n", FailureKind::SRecordNotSRecord, "line 1: not an S-record (it starts with ':', not 'S')"},
    {"type missing", "S\n", FailureKind::SRecordNoType, "line 1: the record type is missing"},
    {"length missing", "S1\n", FailureKind::SRecordNoLength, "line 1: the length byte is missing"},
    {"S2 beyond 64 KB", S('2', "010000AA"), FailureKind::SRecordBeyondSpace, "line 1: data at 010000 to 010000 lies beyond FFFF"},
    {"S1 running past FFFF", S('1', "FFFEAABBCC"), FailureKind::SRecordBeyondSpace, "line 1: data at FFFE to 10000 lies beyond FFFF"},
    {"S3 far away", S('3', "12345678AA"), FailureKind::SRecordBeyondSpace, "line 1: data at 12345678 to 12345678 lies beyond FFFF"},
    {"two bytes for one address", S('1', "0010AABB") + "\r\n" + S('1', "0011CC"),
     FailureKind::ImageAddressConflict, "line 2: address 0x0011 given again with another value, 0xCC (line 1 gave it 0xBB)"},
    {"count", S('1', "0010AA") + "\n" + S('5', "0002"), FailureKind::SRecordCountMismatch, "line 2: the S5 record counts 2 data records, the file has 1"},
    {"data after the end", S('1', "0010AA") + "\n" + S('9', "0000") + "\n" + S('1', "0020BB"),
     FailureKind::SRecordAfterEnd, "line 3: a record after the end record of line 2"},
    {"end with data", S('1', "0010AA") + "\n" + S('9', "0000AA"), FailureKind::SRecordCarriesData, "line 2: bad length: an S9 record carries no data"},
    {"empty", "", FailureKind::SRecordNone, "the file holds no S-records"},
    {"blank lines", "\n  \r\n", FailureKind::SRecordNone, "the file holds no S-records"},
    {"no data", S('0', "0000") + "\n" + S('9', "0000"), FailureKind::SRecordNoData, "the file holds no data records (S1, S2 or S3)"},
};

// GoogleTest finds this function by the type's namespace and uses it to print a parameter; without
// it a failing case would be shown as raw bytes.
void PrintTo(const BadSRecord& c, std::ostream* os) { *os << c.what; }

class BadSRecords : public testing::TestWithParam<BadSRecord> {};

// A refusal is checked in three ways: its kind, the start of its words, and that no converted
// lines come back with it.
TEST_P(BadSRecords, AreRefusedNamingTheLine)
{
    const ImageLines r = ReadSRecord(GetParam().contents);
    // The checks below read the failure directly, so a file that is wrongly accepted has to end
    // the test here.
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(KindName(r.failure->kind), KindName(GetParam().kind));
    const std::string error = GetParam().error;
    const std::string expected = (error.rfind("line ", 0) == 0 ? "f.s19 " : "f.s19: ") + error;
    // Only as many characters as the table gives are compared, so the real text may go on after
    // them. The full text is printed when the check fails.
    EXPECT_EQ(Said(r).substr(0, expected.size()), expected) << Said(r);
    // A refused file must not leave a partly converted image, even when good records came before
    // the bad one.
    EXPECT_TRUE(r.lines.empty());
}

// Test names may hold only letters, digits and underscores, so the description is rewritten:
// "length too long" becomes length_too_long. Two descriptions that differ only in other characters
// would collide.
INSTANTIATE_TEST_SUITE_P(Cases, BadSRecords, testing::ValuesIn(kBadSRecords), [](const auto& info) {
    std::string name = info.param.what;
    for (auto& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});


} // namespace
} // namespace zandor
