// Scripted runs of zandor-cli, one process each, on a simulated chip kept
// in a file between them, as a makefile would run it.
#include <gtest/gtest.h>

#include <set>

#include "image/ImageText.h"
#include "cli/ChipJobs.h"
#include "tests/cli/ByteSumLine.h"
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
            const std::string n = std::to_string(bytes.size());
            EXPECT_EQ(cwv.out.rfind("cwv: erased; " + n + " bytes written", 0), 0u) << cwv.out;
            const std::string sum = zt::ByteSumLine(c.memory, bytes);
            EXPECT_NE(cwv.out.find("\ncwv: all " + n + " bytes match\n" + sum), std::string::npos) << cwv.out;
            EXPECT_EQ(cwv.out.find("Task complete"), std::string::npos);

            const auto read = RunCliProgram(dir, Join(args, {"read", dir.file("out.hex")}));
            EXPECT_EQ(read.status, 0) << read.err;
            EXPECT_EQ(read.out, "read: " + std::to_string(c.memory) + " bytes of " + c.chip + " written to " +
                                    dir.file("out.hex") + " (Intel HEX)\n");
            const auto back = BytesOfReadOut(dir.file("out.hex"), c.memory);
            for (unsigned a = 0; a < c.memory; ++a) {
                const auto it = bytes.find(static_cast<uint16_t>(a));
                const uint8_t expected = it == bytes.end() ? 0xFF : it->second;
                ASSERT_EQ(back[a], expected) << "address " << a;
            }
            // The read-out is an image the window (and this program) opens.
            const auto verify = RunCliProgram(dir, Join(args, {"verify", dir.file("out.hex")}));
            EXPECT_EQ(verify.status, 0) << verify.err;
            // The read-out holds every byte of the chip: its sum is the image's.
            EXPECT_EQ(verify.out, "verify: all " + std::to_string(c.memory) + " bytes match\n" + sum);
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
        const std::string sum = zt::ByteSumLine(std::string(chipName) == "AT89C2051" ? 2048 : 4096, second);

        ASSERT_EQ(RunCliProgram(dir, Join(args, {"cwv", dir.file("first.hex")})).status, 0);
        const auto write = RunCliProgram(dir, Join(args, {"--no-verify", "write", dir.file("second.hex")}));
        EXPECT_EQ(write.status, 0) << write.err;
        EXPECT_EQ(write.out.rfind("write: 64 bytes written", 0), 0u) << write.out;
        EXPECT_NE(write.out.find("not verified: --no-verify"), std::string::npos) << write.out;

        // Programming only clears bits: the chip holds first AND second.
        std::string expected;
        size_t differing = 0;
        unsigned firstAt = 0;
        for (const auto& [address, value] : second) {
            const uint8_t onChip = first.at(address) & value;
            if (onChip == value)
                continue;
            char buf[96];
            std::snprintf(buf, sizeof buf, "0x%04X: chip 0x%02X, file 0x%02X\n", address, onChip, value);
            expected += buf;
            if (differing++ == 0)
                firstAt = address;
        }
        ASSERT_GT(differing, 0u);
        // -v lists every differing byte (without it the first 10 and a count).
        const auto verify = RunCliProgram(dir, Join(args, {"-v", "verify", dir.file("second.hex")}));
        EXPECT_EQ(verify.status, 1);
        char summary[80];
        std::snprintf(summary, sizeof summary, "verify: %zu bytes differ, first at 0x%04X\n", differing, firstAt);
        EXPECT_EQ(verify.out, expected + summary + sum);

        // write verifies unless told not to: the same bytes, and why.
        const auto checked = RunCliProgram(dir, Join(args, {"-v", "write", dir.file("second.hex")}));
        EXPECT_EQ(checked.status, 1);
        std::snprintf(summary, sizeof summary, "write: %zu bytes differ, first at 0x%04X\n", differing, firstAt);
        EXPECT_EQ(checked.out, "write: 64 bytes written\n" + expected + summary + "write: the chip was not erased: " +
                                   std::to_string(differing) + " bytes need bits set that only an erase sets; cwv "
                                   "or update erases it first\n" + sum);

        // Stopping at the first difference lists only that one.
        const auto stop = RunCliProgram(dir, Join(args, {"--stop-on-mismatch", "verify", dir.file("second.hex")}));
        EXPECT_EQ(stop.status, 1);
        std::snprintf(summary, sizeof summary, "verify: 1 byte differs, first at 0x%04X", firstAt);
        EXPECT_EQ(stop.out, expected.substr(0, expected.find('\n') + 1) + summary +
                                " (stopped there: --stop-on-mismatch)\n" + sum);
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
        EXPECT_EQ(zt::CountOf(before.out, ", not FF\n"), 16u) << "the first 16 are listed";
        EXPECT_EQ(before.out.rfind("0x0100: chip 0x", 0), 0u) << before.out;
        EXPECT_NE(before.out.find("... and 24 more\nblank: 40 bytes are not FF, first at 0x0100\n"), std::string::npos)
            << before.out;

        const auto erase = RunCliProgram(dir, Join(args, {"erase"}));
        EXPECT_EQ(erase.status, 0) << erase.err;
        EXPECT_EQ(erase.out, "erase: " + std::string(c.chip) + " erased\n");

        const auto after = RunCliProgram(dir, Join(args, {"blank"}));
        EXPECT_EQ(after.status, 0) << after.err;
        EXPECT_EQ(after.out, "blank: every byte of " + std::string(c.chip) + " reads FF\n" +
                                 zandor::cli::kCheckIdHint + "\n");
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
        {"AT89C2051", "1", 0x01, "lock: lock bit 1 programmed (the chip cannot report it back)\n"},
        {"AT89C2051", "2,1", 0x03, "lock: lock bits 1, 2 programmed (the chip cannot report them back)\n"},
        {"AT89C51-12V", "1,3", 0x05, "lock: lock bits 1, 3 programmed (the chip cannot report them back)\n"},
        {"AT89C51-5V", "1,2,3", 0x07, "lock: lock bits 1, 2, 3 programmed (the chip cannot report them back)\n"},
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
    const std::string written = "cwv: erased; 48 bytes written, not verified: ";
    for (const auto& [how, why] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--no-bidi", "--port", "sim:time=virtual,file=" + chip}, "reading back is switched off (--no-bidi)"},
             {{"--port", "sim:time=virtual,probe=spp,file=" + chip}, "the port cannot read back"}}) {
        const auto args = Join(Join({"--chip", "AT89C2051", "--mhz", "2394.9"}, how),
                               {"--exact", "--trace", dir.file("t.txt"), "cwv", dir.file("image.hex")});
        const auto cwv = RunCliProgram(dir, args);
        EXPECT_EQ(cwv.status, 0) << cwv.err;
        EXPECT_EQ(cwv.out, written + why + "\n" + zt::ByteSumLine(2048, bytes));
        const auto trace = zt::ReadLines(dir.file("t.txt"));
        // No read after the probe: erase and write only, with one more 1 ms sleep a byte.
        EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l[0] == 'R'; }), 1);
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "SLEEP 1"), 2 + 2 * 48) << "set-up 2, and 2 a byte";
        const auto memory = zt::LoadChip(chip).memory;
        for (const auto& [a, v] : bytes)
            ASSERT_EQ(memory[a], v);
    }
}
