// The byte image every format reads into and writes from: the range it
// covers, the one record loop (runs cut at 16 bytes and at gaps), and the
// reading of a read-out's Intel HEX lines, which takes what it can and says
// what is wrong for the writers that must refuse it.
#include <gtest/gtest.h>

#include "image/ByteMap.h"
#include "image/IntelHexBytes.h"

namespace zandor {

TEST(ByteMap, HoldsBytesAndTheRangeTheyCover)
{
    ByteMap m;
    EXPECT_EQ(m.count(), 0u);
    EXPECT_FALSE(m.range().has_value());
    EXPECT_EQ(m.at(0x0123), 0xFF) << "an address without a byte reads as erased flash";
    m.set(0x0123, 0x00);
    m.set(0x0040, 0x12);
    m.set(0x0040, 0x34);   // set again: still one byte
    m.set(0x10005, 0x56);  // wraps as the chip's counter does
    EXPECT_EQ(m.count(), 3u);
    EXPECT_TRUE(m.has(0x0005));
    EXPECT_FALSE(m.has(0x10005));
    EXPECT_EQ(m.at(0x0040), 0x34);
    EXPECT_EQ(m.at(0x0123), 0x00);
    ASSERT_TRUE(m.range().has_value());
    EXPECT_EQ(m.range()->first, 0x0005u);
    EXPECT_EQ(m.range()->last, 0x0123u);
}

TEST(ByteMap, RecordsAreRunsCutAtSixteenBytes)
{
    ByteMap m;
    for (uint32_t a = 0x0010; a < 0x0010 + 20; ++a)
        m.set(a, static_cast<uint8_t>(a));
    m.set(0xFFFF, 0xAA);
    std::vector<std::pair<uint32_t, size_t>> records;
    m.forEachRecord(16, [&](uint32_t start, std::span<const uint8_t> data) { records.emplace_back(start, data.size()); });
    const std::vector<std::pair<uint32_t, size_t>> expected{{0x0010, 16}, {0x0020, 4}, {0xFFFF, 1}};
    EXPECT_EQ(records, expected);
    const auto lines = IntelHexLines(m);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], ":040020002021222356");
    EXPECT_EQ(lines[2], ":01FFFF00AA57");
    EXPECT_EQ(lines[3], ":00000001FF");
}

TEST(ByteMap, ReadOutLinesGiveTheirBytesAndTheirFaults)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::pair<uint32_t, uint8_t>> bytes;
        std::optional<FailureKind> kind;   // nullopt for none
        size_t line = 0;                   // the line it names
    };
    const std::vector<Case> cases{
        {"a read-out", {":02004000123478", ":00000001FF"}, {{0x40, 0x12}, {0x41, 0x34}}, std::nullopt},
        {"lines after the end record are not read", {":00000001FF", ":02004000123478"}, {}, std::nullopt},
        {"no end record", {":02004000123478"}, {{0x40, 0x12}, {0x41, 0x34}}, FailureKind::HexNoEndRecord, 1},
        {"wrong checksum: the bytes still count", {":02004000123479", ":00000001FF"}, {{0x40, 0x12}, {0x41, 0x34}},
         FailureKind::HexBadChecksum, 1},
        {"cut short", {":02004000123", ":00000001FF"}, {{0x40, 0x12}}, FailureKind::HexCutShort, 1},
        {"longer than its count", {":0100400012AD00", ":00000001FF"}, {{0x40, 0x12}}, FailureKind::HexAfterChecksum, 1},
        {"another type", {":020000040000FA", ":00000001FF"}, {}, FailureKind::HexUnknownType, 1},
        {"not a record", {"hello", ":0100000012ED", ":00000001FF"}, {{0x00, 0x12}}, FailureKind::HexNoColon, 1},
        {"two bytes for one address", {":0100000012ED", ":0100000013EC", ":00000001FF"}, {{0x00, 0x13}},
         FailureKind::ImageAddressConflict, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageText t;
        t.setLines(c.lines);
        const IntelHexBytes r = ReadIntelHexBytes(t);
        EXPECT_EQ(r.bytes.count(), c.bytes.size());
        for (const auto& [address, value] : c.bytes)
            EXPECT_EQ(r.bytes.at(address), value) << address;
        ASSERT_EQ(r.failure.has_value(), c.kind.has_value());
        if (c.kind) {
            EXPECT_EQ(KindName(r.failure->kind), KindName(*c.kind));
            EXPECT_EQ(r.failure->line, c.line);
        }
    }
}

} // namespace zandor
