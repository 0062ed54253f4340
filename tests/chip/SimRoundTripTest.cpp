// The chip commands against the simulated board, every chip type in both
// programs: what is written reads back, erase blanks the chip, writing over
// a programmed chip shows in the verification, and the lock bits act.
#include <cctype>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "tests/chip/TextWalk.h"
#include "tests/chip/SimStation.h"
#include "tests/support/HexImage.h"

namespace zandor::test {
namespace {

struct Record {
    uint16_t address;
    std::vector<uint8_t> bytes;
};

// Intel HEX data records in the given order (they may overlap) and the end
// record, as a text to walk.
std::vector<std::string> HexLines(const std::vector<Record>& records)
{
    std::vector<std::string> lines;
    for (const auto& r : records)
        lines.push_back(ztest::HexRecord(0x00, r.address, r.bytes));
    lines.push_back(":00000001FF");
    return lines;
}

// The code memory after programming `records` into an erased chip.
std::vector<uint8_t> MemoryOf(const std::vector<Record>& records, size_t size)
{
    std::vector<uint8_t> m(size, 0xFF);
    for (const auto& r : records)
        for (size_t i = 0; i < r.bytes.size(); ++i)
            m[r.address + i] &= r.bytes[i];
    return m;
}

// 16 bytes a record over the whole memory.
std::vector<Record> RecordsOf(const std::vector<uint8_t>& memory)
{
    std::vector<Record> records;
    for (size_t a = 0; a < memory.size(); a += 16)
        records.push_back({static_cast<uint16_t>(a), {memory.begin() + static_cast<std::ptrdiff_t>(a),
                                                      memory.begin() + static_cast<std::ptrdiff_t>(a + 16)}});
    return records;
}

std::vector<uint8_t> Pattern(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    return v;
}

class SimRoundTrip : public testing::TestWithParam<std::tuple<const DevicePart*, const TimingProfile*>> {
protected:
    void SetUp() override
    {
        // A 2394 MHz processor: DelayBase of zandor and of zandor2.
        sim = std::make_unique<SimStation>("chip=" + std::string(part().name), profile());
        ASSERT_TRUE(*sim);
        board = sim->board.get();
    }

    const DevicePart& part() const { return *std::get<0>(GetParam()); }
    const TimingProfile& profile() const { return *std::get<1>(GetParam()); }
    size_t size() const { return part().memory; }
    ChipContext ctx() { return sim->ctx(); }

    void erase()
    {
        auto c = ctx();
        EraseChip(c, part());
    }
    void write(const std::vector<std::string>& lines)
    {
        ImageText image;
        image.setLines(lines);
        auto c = ctx();
        ProgramPlan(c, part(), WalkHexText(image).bytes, {});
    }
    std::vector<std::string> read()
    {
        ImageText image;
        auto c = ctx();
        ReadChip(c, part(), image, {});
        return {image.lines().begin(), image.lines().end()};
    }
    // The differing bytes as address, chip byte, file byte; always Yes.
    std::vector<std::tuple<uint16_t, uint8_t, uint8_t>> verify(const std::vector<std::string>& lines)
    {
        std::vector<std::tuple<uint16_t, uint8_t, uint8_t>> differing;
        ImageText image;
        image.setLines(lines);
        WalkHooks hooks;
        hooks.mismatch = [&](uint16_t a, uint8_t chip, uint8_t file) {
            differing.emplace_back(a, chip, file);
            return true;
        };
        auto c = ctx();
        EXPECT_EQ(VerifyPlan(c, part(), WalkHexText(image).bytes, hooks), 0);
        EXPECT_EQ(sim->state().VerifyFailed, differing.empty() ? 0 : 1);
        sim->state().VerifyFailed = 0;
        return differing;
    }
    void lock(bool b1, bool b2, bool b3)
    {
        auto c = ctx();
        EXPECT_TRUE(LockChip(c, part(), b1, b2, b3).any());
    }

    // What Read Chip must give for a chip holding `memory`.
    std::vector<std::string> readOutOf(const std::vector<uint8_t>& memory) { return HexLines(RecordsOf(memory)); }

    std::unique_ptr<SimStation> sim;
    SimulatedBoard* board = nullptr;
};

TEST_P(SimRoundTrip, WriteThenReadGivesTheImageBack)
{
    const auto full = Pattern(size(), 7);
    const auto last = static_cast<uint16_t>(size() - 3);
    const auto at0010 = Pattern(16, 4);
    const std::vector<uint8_t> at0014(at0010.begin() + 4, at0010.end());
    struct Image {
        const char* what;
        std::vector<Record> records;
    };
    const Image images[] = {
        {"full", RecordsOf(full)},
        {"sparse with gaps",
         {{0x0000, {0x02, 0x00, 0x30}}, {0x0030, Pattern(16, 1)}, {0x0123, Pattern(32, 2)}, {0x0300, {0x00}},
          {last, {0x12, 0x34, 0x56}}}},
        // Out of order and overlapping (with the same bytes where they overlap).
        {"unordered",
         {{0x0300, Pattern(8, 3)}, {0x0010, at0010}, {0x0000, {0xA5, 0x5A}}, {last, {0x80, 0x01, 0xFE}},
          {0x0014, at0014}, {0x0200, Pattern(255, 5)}}},
    };
    for (const auto& img : images) {
        SCOPED_TRACE(img.what);
        erase();
        const auto lines = HexLines(img.records);
        write(lines);
        const auto expected = MemoryOf(img.records, size());
        EXPECT_EQ(board->memory(), expected);
        EXPECT_EQ(read(), readOutOf(expected));
        EXPECT_TRUE(verify(lines).empty());
    }
}

TEST_P(SimRoundTrip, ExtendedAddressLinesProgramNothing)
{
    erase();
    const auto lines = HexLines({{0x0040, {0x11, 0x22}}});
    std::vector<std::string> withTypes = {":020000040000FA", ":020000021000EC"};
    withTypes.insert(withTypes.end(), lines.begin(), lines.end() - 1);
    withTypes.push_back(":04000005000000CD2A");
    withTypes.push_back(":00000001FF");
    write(withTypes);
    EXPECT_EQ(board->memory(), MemoryOf({{0x0040, {0x11, 0x22}}}, size()));
    EXPECT_TRUE(verify(withTypes).empty());
}

TEST_P(SimRoundTrip, ClearThenReadGivesAllFF)
{
    board->setMemory(Pattern(size(), 9));
    erase();
    EXPECT_EQ(read(), readOutOf(std::vector<uint8_t>(size(), 0xFF)));
}

TEST_P(SimRoundTrip, WriteOverAProgrammedChipShowsInVerify)
{
    erase();
    write(HexLines({{0x0100, {0x0F, 0x0F, 0xFF, 0x33}}}));
    const auto second = HexLines({{0x0100, {0xF0, 0x0F, 0x00, 0x3C}}});
    write(second);   // no erase in between: only 1s turn to 0s
    using D = std::tuple<uint16_t, uint8_t, uint8_t>;
    EXPECT_EQ(verify(second), (std::vector<D>{{0x0100, 0x00, 0xF0}, {0x0103, 0x30, 0x3C}}));
}

TEST_P(SimRoundTrip, LockBitsActAndClearRemovesThem)
{
    erase();
    const std::vector<Record> first = {{0x0000, {0x12, 0x34}}, {0x0020, {0x56}}};
    write(HexLines(first));

    // Lock bit 1: no more programming; the chip still reads back.
    lock(true, false, false);
    EXPECT_EQ(board->lockBits(), 1);
    write(HexLines({{0x0000, {0x00, 0x00}}, {0x0040, {0x00}}}));
    EXPECT_EQ(board->memory(), MemoryOf(first, size()));
    EXPECT_EQ(read(), readOutOf(MemoryOf(first, size())));
    EXPECT_TRUE(verify(HexLines(first)).empty());

    // Lock bit 2 as well: the chip no longer gives its bytes.
    lock(false, true, false);
    EXPECT_EQ(board->lockBits(), 3);
    EXPECT_NE(read(), readOutOf(MemoryOf(first, size())));
    EXPECT_FALSE(verify(HexLines(first)).empty());

    // Lock bit 3 on the 40-pin types.
    if (part().hasLockBit3) {
        lock(false, false, true);
        EXPECT_EQ(board->lockBits(), 7);
    }

    // Clear blanks the chip and the lock bits; it programs and reads again.
    erase();
    EXPECT_EQ(board->lockBits(), 0);
    EXPECT_EQ(read(), readOutOf(std::vector<uint8_t>(size(), 0xFF)));
    write(HexLines(first));
    EXPECT_EQ(read(), readOutOf(MemoryOf(first, size())));
}

TEST_P(SimRoundTrip, AllLockBitsInOneRun)
{
    erase();
    lock(true, true, true);
    EXPECT_EQ(board->lockBits(), part().hasLockBit3 ? 7 : 3);
}

std::vector<std::tuple<const DevicePart*, const TimingProfile*>> AllTypesBothPrograms()
{
    std::vector<std::tuple<const DevicePart*, const TimingProfile*>> v;
    for (const auto& p : kDeviceParts)
        for (const TimingProfile* t : {&kStandardTiming, &kShortTiming})
            v.emplace_back(&p, t);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Types, SimRoundTrip, testing::ValuesIn(AllTypesBothPrograms()), [](const auto& info) {
    std::string name;
    for (const char c : std::get<0>(info.param)->name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name + "_" + std::get<1>(info.param)->name;
});

} // namespace
} // namespace zandor::test
