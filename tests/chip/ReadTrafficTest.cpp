// Read Chip: the text it produces and its port traffic (the same in both
// programs and both BidiMode values).
#include "ChipBench.h"

namespace zandor::test {
namespace {

class Read : public testing::TestWithParam<const TimingProfile*> {
protected:
    // BidiMode has no say in the read-out: it runs with either value.
    ImageText read(const char* type, std::deque<uint8_t> script = {}, Bench* bench = nullptr, uint8_t bidi = 1)
    {
        Bench local(*GetParam());
        Bench& b = bench ? *bench : local;
        b.state.BidiMode = bidi;
        b.io.script = std::move(script);
        ImageText image = Text({"; a listing that the read-out replaces"});
        ReadChip(b.ctx, ChipType(type), image, {});
        return image;
    }
};

const std::string k32F(32, 'F');

TEST_P(Read, ErasedChipGivesFullRecordsOfFF)
{
    const ImageText image = read("AT89C51-12V");
    ASSERT_EQ(image.lineCount(), 257u);
    EXPECT_EQ(image.lines()[0], ":10000000" + k32F + "00");
    EXPECT_EQ(image.lines()[1], ":10001000" + k32F + "F0");
    EXPECT_EQ(image.lines()[255], ":100FF000" + k32F + "01");
    EXPECT_EQ(image.lines()[256], ":00000001FF");
}

TEST_P(Read, RecordsByTypeCoverTheWholeMemory)
{
    const std::pair<const char*, size_t> cases[] = {
        {"AT89C1051", 64}, {"AT89C2051", 128}, {"AT89C4051", 256}, {"AT89C51-12V", 256}, {"AT89C51-5V", 256}};
    for (const auto& [type, records] : cases) {
        SCOPED_TRACE(type);
        const ImageText image = read(type);
        ASSERT_EQ(image.lineCount(), records + 1);
        for (size_t i = 0; i < records; ++i) {
            const std::string& l = image.lines()[i];
            ASSERT_EQ(l.size(), 43u);
            EXPECT_EQ(l.substr(0, 3), ":10");
            EXPECT_EQ(l.substr(3, 4), H(static_cast<unsigned>(i * 16) >> 8) + H(static_cast<unsigned>(i * 16)));
            EXPECT_EQ(l.substr(7, 2 + 32), "00" + k32F);
        }
        EXPECT_EQ(image.lines().back(), ":00000001FF");
    }
}

TEST_P(Read, BytesGoIntoTheTextInUpperCase)
{
    const std::string first = ":10000000000102030405060708090A0B0C0D0E0F78";
    // 40 pins: as the port gives them.
    for (const char* type : {"AT89C51-12V", "AT89C51-5V"})
        EXPECT_EQ(read(type, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                              0x0E, 0x0F})
                      .lines()[0],
                  first);
    // 20 pins: bit order reversed (raw 0x01 is 80, 0x05 is A0).
    for (const char* type : {"AT89C1051", "AT89C2051", "AT89C4051"})
        EXPECT_EQ(read(type, {0x00, 0x80, 0x40, 0xC0, 0x20, 0xA0, 0x60, 0xE0, 0x10, 0x90, 0x50, 0xD0, 0x30, 0xB0,
                              0x70, 0xF0})
                      .lines()[0],
                  first);
    EXPECT_EQ(read("AT89C2051", {0x01, 0x05}).lines()[0].substr(9, 4), "80A0");
    EXPECT_EQ(read("AT89C51-5V", {0x01, 0x05}).lines()[0].substr(9, 4), "0105");
}

// The whole traffic of a read: the 20-pin read ends with the byte prefix of
// the first byte after the memory, except on the 4051, where the bound of
// 256 records is met first.
TEST_P(Read, Pin20Traffic)
{
    const std::pair<const char*, int> cases[] = {{"AT89C1051", 1024}, {"AT89C2051", 2048}, {"AT89C4051", 4096}};
    for (const auto& [type, memory] : cases) {
        for (uint8_t bidi : {0, 1}) {
            SCOPED_TRACE(std::string(type) + " BidiMode " + std::to_string(bidi));
            Bench b(*GetParam());
            read(type, {}, &b, bidi);
            Seq expected = Cat({{"D 07"}, kReadSetup20});
            for (int i = 0; i < memory; ++i) {
                Append(expected, kReadPrefix);
                Append(expected, ReadByte20("FF"));
            }
            if (memory != 4096)
                Append(expected, kReadPrefix);
            Append(expected, kClosing);
            ExpectTraffic(b.trace.lines, expected);
            // The trace begins with SetControlDrive 0x07 twice.
            EXPECT_EQ(b.trace.lines[0], "D 07");
            EXPECT_EQ(b.trace.lines[1], "D 07");
        }
    }
}

TEST_P(Read, Pin40Traffic)
{
    for (const char* type : {"AT89C51-12V", "AT89C51-5V"}) {
        SCOPED_TRACE(type);
        Bench b(*GetParam());
        read(type, {}, &b);
        Seq expected = {"D 07"};
        for (unsigned a = 0; a < 4096; ++a) {
            Append(expected, kReadPrefix);
            Append(expected, ReadByte40(H(a), H(0xB0 | (a >> 8)), "FF"));
        }
        Append(expected, kClosingReleased);   // the last byte read leaves the lines released
        ExpectTraffic(b.trace.lines, expected);
    }
}

TEST_P(Read, ProgressAfterEachRecord)
{
    Bench b(*GetParam());
    ImageText image;
    std::vector<std::pair<uint32_t, uint32_t>> calls;
    WalkHooks hooks;
    hooks.progress = [&](uint32_t done, uint32_t total) {
        EXPECT_EQ(image.lineCount(), done / 16);   // the record is in the text already
        calls.emplace_back(done, total);
    };
    ReadChip(b.ctx, ChipType("AT89C1051"), image, hooks);
    ASSERT_EQ(calls.size(), 64u);
    EXPECT_EQ(calls.front(), std::make_pair(16u, 1024u));
    EXPECT_EQ(calls.back(), std::make_pair(1024u, 1024u));
}

INSTANTIATE_TEST_SUITE_P(Profiles, Read, testing::Values(&kStandardTiming, &kShortTiming),
                         [](const auto& info) { return std::string(info.param->name); });

} // namespace
} // namespace zandor::test
