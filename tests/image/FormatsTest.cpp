// S-record and raw binary files: srec_cat makes them and we read them into
// the same Intel HEX lines srec_cat makes of the same data; what we write
// srec_cat reads back to the read-out it came from. Bad S-records are
// refused naming their line.
#include <gtest/gtest.h>

#include <random>

#include "base/Failure.h"
#include "image/ImageFormats.h"
#include "image/IntelHexCheck.h"
#include "platform/RunAndWait.h"
#include "TestSupport.h"
#include "tests/support/HexImage.h"

namespace zandor {
namespace {

using namespace zandor::test;

const std::string kSrecCat = "/usr/bin/srec_cat";

// Why a file is refused, for a failed expectation: the kind and its line
// ("" when it was read). words/ words it (tests/words/SRecordWordsTest.cpp).
std::string Why(const ImageLines& read)
{
    if (!read.failure)
        return "";
    return std::string(KindName(read.failure->kind)) +
           (read.failure->line ? " at line " + std::to_string(*read.failure->line) : std::string());
}

void SrecCat(const std::vector<std::string>& args, const TempDir& dir)
{
    ASSERT_TRUE(RunAndWait(kSrecCat, args, dir.path().string()))
        << kSrecCat << " could not be started; install the package srecord";
}

// srec_cat's Intel HEX of a file: 16-byte records, 16-bit addresses, no
// start address record, so that it is comparable with ours.
std::vector<std::string> SrecCatIntelHex(const TempDir& dir, const std::string& file, const std::string& format)
{
    std::remove(dir.file("peer.hex").c_str());
    SrecCat({file, format, "-o", "peer.hex", "-intel", "-output_block_size=16", "-address-length=2",
             "-disable=exec-start-address"},
            dir);
    return ImageText::SplitLines(ReadWholeFile(dir.file("peer.hex")));
}

std::string RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng());
    return s;
}

// Intel HEX lines as Read Chip gives them: 16 bytes a record from 0.
ImageText ReadOutOf(const std::string& bytes)
{
    std::vector<std::string> lines;
    for (size_t a = 0; a < bytes.size(); a += 16) {
        const std::string chunk = bytes.substr(a, 16);
        lines.push_back(HexRecord(0x00, static_cast<uint16_t>(a), std::vector<uint8_t>(chunk.begin(), chunk.end())));
    }
    lines.push_back(kEndRecord);
    ImageText t;
    t.setLines(lines);
    return t;
}

// The same bytes as a byte map, as a read-out holds them.
ByteMap BytesOf(const std::string& bytes)
{
    ByteMap map;
    for (size_t a = 0; a < bytes.size(); ++a)
        map.set(static_cast<uint32_t>(a), static_cast<uint8_t>(bytes[a]));
    return map;
}

TEST(Formats, ByExtensionAndByChoice)
{
    const std::pair<const char*, std::optional<ImageFormat>> names[] = {
        {"code.hex", ImageFormat::IntelHex}, {"CODE.HEX", ImageFormat::IntelHex},
        {"build/main.ihx", ImageFormat::IntelHex}, {"a.s19", ImageFormat::SRecord},
        {"a.S28", ImageFormat::SRecord}, {"a.s37", ImageFormat::SRecord},
        {"a.srec", ImageFormat::SRecord}, {"a.mot", ImageFormat::SRecord},
        {"a.b.bin", ImageFormat::Binary}, {"a.txt", std::nullopt},
        {"noext", std::nullopt}, {"dir.s19/noext", std::nullopt},
        {"a.", std::nullopt}, {"-", std::nullopt},
    };
    for (const auto& [name, format] : names)
        EXPECT_EQ(FormatOfFileName(name), format) << name;

    EXPECT_EQ(FormatOfChoice("ihex"), ImageFormat::IntelHex);
    EXPECT_EQ(FormatOfChoice("srec"), ImageFormat::SRecord);
    EXPECT_EQ(FormatOfChoice("bin"), ImageFormat::Binary);
    for (const char* bad : {"", "hex", "IHEX", "s19", "binary"})
        EXPECT_EQ(FormatOfChoice(bad), std::nullopt) << bad;
}

// What the contents hold, whatever the file is called: the first character
// that is not blank, the first line's S and type digit, control bytes.
TEST(Formats, ByContents)
{
    const std::pair<std::string, std::optional<ImageFormat>> contents[] = {
        {":00000001FF\r\n", ImageFormat::IntelHex},
        {"\r\n  \t:10000000", ImageFormat::IntelHex},
        {":zz not even hex", ImageFormat::IntelHex},   // its check refuses it
        {"S00F000068656C6C6F\n", ImageFormat::SRecord},
        {"\n s1130000", ImageFormat::SRecord},
        {"S9030000FC", ImageFormat::SRecord},
        {std::string("\x02\x00\x30", 3), ImageFormat::Binary},   // LJMP 0030h
        {std::string("\x75\x81\x07\x80\xFE"), ImageFormat::Binary},
        {"text\x1b[0m", ImageFormat::Binary},
        {"", std::nullopt},
        {"\r\n\r\n", std::nullopt},
        {"; a listing\r\n  LJMP L0030\r\n", std::nullopt},
        {"SX not a record", std::nullopt},
        {"S", std::nullopt},
    };
    for (const auto& [text, format] : contents)
        EXPECT_EQ(FormatOfContents(text), format) << text;
    EXPECT_EQ(FormatExtension(ImageFormat::IntelHex), ".hex");
    EXPECT_EQ(FormatExtension(ImageFormat::SRecord), ".s19");
    EXPECT_EQ(FormatExtension(ImageFormat::Binary), ".bin");
}

// One file srec_cat makes from the data.
struct PeerCase {
    const char* name;
    std::vector<std::string> options;   // after "-o file -motorola"
};

const PeerCase kPeerCases[] = {
    {"S19", {}},
    {"S19_no_header_no_count", {"-data-only"}},
    {"S28", {"-address-length=3"}},
    {"S37", {"-address-length=4"}},
    {"S19_7_bytes_a_record", {"-output_block_size=7"}},
    {"S19_250_bytes_a_record", {"-output_block_size=250"}},
    {"S37_start_address", {"-address-length=4", "-execution-start-address=0x0105"}},
};

TEST(Formats, SrecCatSRecordsReadAsItsOwnIntelHex)
{
    TempDir dir;
    // Two runs with a gap, the first starting off a 16-byte boundary.
    WriteWholeFile(dir.file("a.bin"), RandomBytes(1000, 7));
    WriteWholeFile(dir.file("b.bin"), RandomBytes(61, 8));
    for (const auto& c : kPeerCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"a.bin", "-binary", "-offset", "0x0105", "b.bin", "-binary", "-offset",
                                         "0x0F00", "-o", "made.srec", "-motorola"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SrecCat(args, dir);
        const ImageLines ours = ReadSRecord(ReadWholeFile(dir.file("made.srec")));
        ASSERT_TRUE(ours.ok()) << Why(ours);
        EXPECT_EQ(ours.lines, SrecCatIntelHex(dir, "made.srec", "-motorola"));

        ImageText image;
        image.setLines(ours.lines);
        HexLoaderCells cells;
        const auto r = CheckImage(image, cells);
        EXPECT_EQ(r.outcome, HexOutcome::Passed) << r.message;
        EXPECT_EQ(r.codeSize, 1061);
    }
}

TEST(Formats, SrecCatBinaryReadsAsItsOwnIntelHex)
{
    TempDir dir;
    for (const size_t size : {size_t{1}, size_t{15}, size_t{1024}, size_t{4096}}) {
        SCOPED_TRACE(size);
        SrecCat({"-generate", "0", std::to_string(size), "-repeat-string", "zandor binary test\x01\xFF", "-o",
                 "code.bin", "-binary"},
                dir);
        const ImageLines ours = ReadBinary(ReadWholeFile(dir.file("code.bin")));
        ASSERT_TRUE(ours.ok()) << Why(ours);
        EXPECT_EQ(ours.lines, SrecCatIntelHex(dir, "code.bin", "-binary"));
        ImageText image;
        image.setLines(ours.lines);
        HexLoaderCells cells;
        EXPECT_EQ(CheckImage(image, cells).codeSize, static_cast<int32_t>(size));
    }
}

TEST(Formats, TooLargeSRecordFailsTheSameSizeCheckAsIntelHex)
{
    TempDir dir;
    WriteWholeFile(dir.file("big.bin"), RandomBytes(4097, 9));
    SrecCat({"big.bin", "-binary", "-o", "big.s19", "-motorola"}, dir);
    const ImageLines ours = ReadSRecord(ReadWholeFile(dir.file("big.s19")));
    ASSERT_TRUE(ours.ok()) << Why(ours);
    ImageText image;
    image.setLines(ours.lines);
    HexLoaderCells cells;
    EXPECT_EQ(CheckImage(image, cells).outcome, HexOutcome::TooLarge);
}

TEST(Formats, BinaryOfTheWrongSizeIsRefused)
{
    const ImageLines empty = ReadBinary("");
    ASSERT_TRUE(empty.failure);
    EXPECT_EQ(empty.failure->kind, FailureKind::BinaryEmpty);
    const ImageLines over = ReadBinary(std::string(4097, '\0'));
    ASSERT_TRUE(over.failure);
    EXPECT_EQ(over.failure->kind, FailureKind::BinaryTooLarge);
    EXPECT_EQ(over.failure->count, 4097);
    EXPECT_EQ(over.failure->expected, 4096);
    const ImageLines full = ReadBinary(std::string(4096, '\xFF'));
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full.lines.size(), 257u);
    EXPECT_EQ(full.lines[0], ":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00");
    EXPECT_EQ(full.lines.back(), ":00000001FF");
    EXPECT_EQ(ReadBinary("\x12").lines, (std::vector<std::string>{":0100000012ED", ":00000001FF"}));
}

// Our writers: srec_cat reads what we write back to the read-out.
TEST(Formats, SrecCatReadsOurFilesBackToTheReadOut)
{
    TempDir dir;
    for (const size_t size : {size_t{1024}, size_t{2048}, size_t{4096}}) {
        SCOPED_TRACE(size);
        const std::string code = RandomBytes(size, static_cast<unsigned>(size));
        const ImageText readOut = ReadOutOf(code);
        const std::vector<std::string> lines(readOut.lines().begin(), readOut.lines().end());
        const ByteMap bytes = BytesOf(code);

        const std::string s19 = SRecordText(bytes);
        WriteWholeFile(dir.file("ours.s19"), s19);
        EXPECT_EQ(SrecCatIntelHex(dir, "ours.s19", "-motorola"), lines);
        // And our own reader takes it too.
        EXPECT_EQ(ReadSRecord(s19).lines, lines);

        const std::string bin = BinaryText(bytes);
        EXPECT_EQ(bin, code);
        WriteWholeFile(dir.file("ours.bin"), bin);
        EXPECT_EQ(SrecCatIntelHex(dir, "ours.bin", "-binary"), lines);
    }
}

TEST(Formats, SRecordLinesAreS0S1AndS9)
{
    const ByteMap readOut = BytesOf(std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 16));
    EXPECT_EQ(SRecordText(readOut), "S0030000FC\r\nS1130000000102030405060708090A0B0C0D0E0F74\r\nS9030000FC\r\n");
}

TEST(Formats, BinaryFillsGapsWithFf)
{
    ByteMap t;
    t.set(0x0002, 0x11);
    t.set(0x0003, 0x22);
    t.set(0x0006, 0x33);
    EXPECT_EQ(BinaryText(t), std::string("\xFF\xFF\x11\x22\xFF\xFF\x33", 7));
}

// An S-record with a correct checksum.
std::string S(char type, const std::string& hexBody) { return ztest::SRecord(type, hexBody); }

TEST(Formats, SRecordsWithinTheRulesAreTaken)
{
    // Lower case, blanks around the record, the same byte given twice,
    // a count that matches, S2 and S3 below 64 KB, blank lines after the end.
    const std::string contents = "  " + S('1', "0010aabb") + " \r\n" + S('1', "0011BB") + "\n" + S('2', "000012CC")
                                 + "\n" + S('3', "0000FFFFEE") + "\n" + S('5', "0004") + "\n" + S('9', "0000") + "\n\n";
    std::string lower = contents;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& text : {contents, lower}) {
        const ImageLines r = ReadSRecord(text);
        ASSERT_TRUE(r.ok()) << Why(r);
        EXPECT_EQ(r.lines, (std::vector<std::string>{HexRecord(0, 0x0010, {0xAA, 0xBB, 0xCC}), HexRecord(0, 0xFFFF, {0xEE}),
                                                     kEndRecord}));
    }
}

// Damaged S-record files: each is either refused (naming a line, or the
// whole file) or read into lines that the Intel HEX check takes.
TEST(Formats, DamagedSRecordsAreRefusedOrReadIntoGoodLines)
{
    TempDir dir;
    WriteWholeFile(dir.file("code.bin"), RandomBytes(300, 11));
    SrecCat({"code.bin", "-binary", "-offset", "0x0FF0", "-o", "good.s28", "-motorola", "-address-length=3",
             "-output_block_size=24"},
            dir);
    const std::string good = ReadWholeFile(dir.file("good.s28"));
    ASSERT_FALSE(good.empty());
    const char alphabet[] = "S0123456789ABCDEFaG:\r\n \x00\xFF";
    std::mt19937 rng(12);
    int refused = 0;
    for (int i = 0; i < 400; ++i) {
        std::string bad = good;
        for (int n = 0; n < 1 + i % 3; ++n) {
            const size_t at = rng() % bad.size();
            switch (rng() % 3) {
            case 0: bad[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
            case 1: bad.erase(at, 1 + rng() % 4); break;
            default: bad.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
            }
            if (bad.empty())
                bad = "S";
        }
        const ImageLines r = ReadSRecord(bad);
        if (!r.ok()) {
            ++refused;
            EXPECT_TRUE(r.failure->line || r.failure->kind == FailureKind::SRecordNone ||
                        r.failure->kind == FailureKind::SRecordNoData)
                << Why(r);
            EXPECT_TRUE(r.lines.empty());
            continue;
        }
        ImageText image;
        image.setLines(r.lines);
        HexLoaderCells cells;
        const auto check = CheckImage(image, cells);
        EXPECT_EQ(check.outcome, HexOutcome::Passed) << check.message;
    }
    EXPECT_GT(refused, 200) << "most damage is found";
}

} // namespace
} // namespace zandor
