// Scripted runs of zandor-cli, one process each, on a simulated chip kept
// in a file between them, as a makefile would run it.
#include <gtest/gtest.h>

#include <set>

#include "image/ImageText.h"
#include "tests/cli/CliSupport.h"

namespace {

using zt::Join;
using zt::RunCliProgram;
using zt::SimArgs;

struct ChipCase {
    const char* chip;
    unsigned memory;
};

const ChipCase kChips[] = {
    {"AT89C51-12V", 4096}, {"AT89C51-5V", 4096}, {"AT89C1051", 1024}, {"AT89C2051", 2048}, {"AT89C4051", 4096},
};

// The chip's bytes as the read-out file gives them.
std::vector<uint8_t> BytesOfReadOut(const std::string& path, unsigned memory)
{
    std::vector<uint8_t> bytes(memory, 0xFF);
    std::set<unsigned> seen;
    for (const auto& line : zt::ReadLines(path)) {
        if (line == ":00000001FF")
            continue;
        EXPECT_EQ(line.size(), 43u) << line;
        const unsigned address = static_cast<unsigned>(std::stoul(line.substr(3, 4), nullptr, 16));
        for (unsigned i = 0; i < 16 && address + i < memory; ++i) {
            bytes[address + i] = static_cast<uint8_t>(std::stoul(line.substr(9 + 2 * i, 2), nullptr, 16));
            seen.insert(address + i);
        }
    }
    EXPECT_EQ(seen.size(), memory) << "every byte of the chip stands once in the read-out";
    return bytes;
}

} // namespace

TEST(CliRoundTrip, CwvThenReadGivesTheImageBack)
{
    for (const auto& c : kChips) {
        for (const char* timing : {"standard", "short"}) {
            SCOPED_TRACE(std::string(c.chip) + " " + timing);
            zt::Scratch dir;
            const std::string chip = dir.file("board.chip");
            // A full image for the smallest chip, with a gap, ending at the last address.
            auto bytes = zt::Pattern(0x0000, 700, 3);
            for (const auto& [a, v] : zt::Pattern(static_cast<uint16_t>(c.memory - 200), 200, 5))
                bytes[a] = v;
            zt::WriteText(dir.file("image.hex"), zt::HexImage(bytes));

            const auto args = Join(SimArgs(c.chip, chip), {"--timing", timing});
            const auto cwv = RunCliProgram(dir, Join(args, {"cwv", dir.file("image.hex")}));
            EXPECT_EQ(cwv.status, 0) << cwv.err;
            EXPECT_EQ(cwv.out, "Task complete !\n");

            const auto read = RunCliProgram(dir, Join(args, {"read", dir.file("out.hex")}));
            EXPECT_EQ(read.status, 0) << read.err;
            EXPECT_EQ(read.out, "");
            const auto back = BytesOfReadOut(dir.file("out.hex"), c.memory);
            for (unsigned a = 0; a < c.memory; ++a) {
                const auto it = bytes.find(static_cast<uint16_t>(a));
                const uint8_t expected = it == bytes.end() ? 0xFF : it->second;
                ASSERT_EQ(back[a], expected) << "address " << a;
            }
            // The read-out is an image the window (and this program) opens.
            const auto verify = RunCliProgram(dir, Join(args, {"verify", dir.file("out.hex")}));
            EXPECT_EQ(verify.status, 0) << verify.err;
            EXPECT_EQ(verify.out, "File Check successful!\n");
        }
    }
}

TEST(CliRoundTrip, WriteWithoutEraseShowsInVerify)
{
    for (const char* chipName : {"AT89C2051", "AT89C51-5V"}) {
        SCOPED_TRACE(chipName);
        zt::Scratch dir;
        const std::string chip = dir.file("board.chip");
        const auto first = zt::Pattern(0x0020, 64, 1);
        const auto second = zt::Pattern(0x0020, 64, 2);
        zt::WriteText(dir.file("first.hex"), zt::HexImage(first));
        zt::WriteText(dir.file("second.hex"), zt::HexImage(second));
        const auto args = SimArgs(chipName, chip);

        ASSERT_EQ(RunCliProgram(dir, Join(args, {"cwv", dir.file("first.hex")})).status, 0);
        const auto write = RunCliProgram(dir, Join(args, {"write", dir.file("second.hex")}));
        EXPECT_EQ(write.status, 0) << write.err;
        EXPECT_EQ(write.out, "File was burn !\n");

        // Programming only clears bits: the chip holds first AND second.
        std::string expected;
        size_t differing = 0;
        for (const auto& [address, value] : second) {
            const uint8_t onChip = first.at(address) & value;
            if (onChip == value)
                continue;
            char buf[96];
            std::snprintf(buf, sizeof buf, "Not correct on adress (Hex): %04X\nOn chip =%02X  In file= %02X\n", address,
                          onChip, value);
            expected += buf;
            ++differing;
        }
        ASSERT_GT(differing, 0u);
        const auto verify = RunCliProgram(dir, Join(args, {"verify", dir.file("second.hex")}));
        EXPECT_EQ(verify.status, 1);
        EXPECT_EQ(verify.out, expected + "Verifing not correct !!!\n");

        // Stopping at the first difference lists only that one.
        const auto stop = RunCliProgram(dir, Join(args, {"--stop-on-mismatch", "verify", dir.file("second.hex")}));
        EXPECT_EQ(stop.status, 1);
        EXPECT_EQ(stop.out, expected.substr(0, expected.find('\n', expected.find('\n') + 1) + 1) +
                                "Verifing not correct !!!\n");
    }
}

TEST(CliRoundTrip, EraseLeavesABlankChip)
{
    for (const auto& c : kChips) {
        SCOPED_TRACE(c.chip);
        zt::Scratch dir;
        const std::string chip = dir.file("board.chip");
        zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0x0100, 40)));
        const auto args = SimArgs(c.chip, chip);

        ASSERT_EQ(RunCliProgram(dir, Join(args, {"write", dir.file("image.hex")})).status, 0);
        const auto before = RunCliProgram(dir, Join(args, {"blank"}));
        EXPECT_EQ(before.status, 1);
        EXPECT_EQ(zt::CountOf(before.out, "Not blank on adress (Hex): "), 16u) << "the first 16 are listed";
        EXPECT_NE(before.out.find("Not blank on adress (Hex): 0100  On chip ="), std::string::npos) << before.out;
        EXPECT_NE(before.out.find("... and 24 more bytes that are not FF\n"), std::string::npos) << before.out;
        EXPECT_NE(before.out.find("Chip  " + std::string(c.chip) + "  is not blank\n"), std::string::npos);

        const auto erase = RunCliProgram(dir, Join(args, {"erase"}));
        EXPECT_EQ(erase.status, 0) << erase.err;
        EXPECT_EQ(erase.out, "Chip  " + std::string(c.chip) + "  is clear\n");

        const auto after = RunCliProgram(dir, Join(args, {"blank"}));
        EXPECT_EQ(after.status, 0) << after.err;
        EXPECT_EQ(after.out, "Chip  " + std::string(c.chip) + "  is blank\n");
        const auto image = zt::LoadChip(chip);
        EXPECT_EQ(image.memory, std::vector<uint8_t>(c.memory, 0xFF));
    }
}

TEST(CliRoundTrip, LockBitsReachTheChip)
{
    struct Case {
        const char* chip;
        const char* bits;
        uint8_t lockBits;
        const char* message;
    };
    const std::vector<Case> cases{
        {"AT89C2051", "1", 0x01, "Lock Bit 1   burn successful.\n"},
        {"AT89C2051", "2,1", 0x03, "Lock Bit 1 2  burn successful.\n"},
        {"AT89C51-12V", "1,3", 0x05, "Lock Bit 1  3 burn successful.\n"},
        {"AT89C51-5V", "1,2,3", 0x07, "Lock Bit 1 2 3 burn successful.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chip) + " " + c.bits);
        zt::Scratch dir;
        const std::string chip = dir.file("board.chip");
        const auto lock = RunCliProgram(dir, Join(SimArgs(c.chip, chip), {"lock", c.bits}));
        EXPECT_EQ(lock.status, 0) << lock.err;
        EXPECT_EQ(lock.out, c.message);
        EXPECT_EQ(zt::LoadChip(chip).lockBits, c.lockBits);
    }
}

TEST(CliRoundTrip, OutputOnlyModeWritesWithoutVerifying)
{
    zt::Scratch dir;
    const std::string chip = dir.file("board.chip");
    const auto bytes = zt::Pattern(0x0000, 48);
    zt::WriteText(dir.file("image.hex"), zt::HexImage(bytes));
    for (const auto& how : std::vector<std::vector<std::string>>{
             {"--no-bidi"}, {"--port", "sim:time=virtual,probe=spp,file=" + chip}}) {
        const auto args = Join(Join(SimArgs("AT89C2051", chip), how), {"--trace", dir.file("t.txt"), "cwv",
                                                                       dir.file("image.hex")});
        const auto cwv = RunCliProgram(dir, args);
        EXPECT_EQ(cwv.status, 0) << cwv.err;
        EXPECT_EQ(cwv.out, "Task complete !\n");
        const auto trace = zt::ReadLines(dir.file("t.txt"));
        // No read after the probe: erase and write only, with one more 1 ms sleep a byte.
        EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l[0] == 'R'; }), 1);
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "SLEEP 1"), 2 + 2 * 48) << "set-up 2, and 2 a byte";
        const auto memory = zt::LoadChip(chip).memory;
        for (const auto& [a, v] : bytes)
            ASSERT_EQ(memory[a], v);
    }
}
