// The listing is as31 source: assembled again it must give back exactly the
// bytes d51.exe read (erased flash it leaves out counts as FFH). Checked on a source that uses every opcode, on a
// program compiled by sdcc, on hand-made edge images and on random images.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>

#include "D51TestSupport.h"

namespace d51test {
namespace {

const fs::path kFixtures = fs::path(ZANDOR_FIXTURES) / "d51";

TEST(D51RoundTrip, EveryOpcodeComesBackIdentical) {
    D51_REQUIRE_TOOL("as31");
    ScratchDir dir;
    fs::copy_file(kFixtures / "all_opcodes.asm", dir / "all_opcodes.asm");
    ASSERT_EQ(assembleWithAs31(dir.path(), "all_opcodes"), "");

    ASSERT_EQ(roundTrip(dir.path(), "all_opcodes"), "");

    // The fixture reaches every defined opcode from the reset vector, so
    // each must be listed as an instruction, and A5H never.
    std::set<int> opcodes;
    for (const ListingLine& line : parseListing(readText(dir / "all_opcodes.d51"))) {
        if (line.hasAddress && line.mnemonic != ".DB") opcodes.insert(line.bytes.at(0));
    }
    std::vector<int> missing;
    for (int opcode = 0; opcode < 256; ++opcode) {
        if (opcode != 0xA5 && !opcodes.count(opcode)) missing.push_back(opcode);
    }
    EXPECT_TRUE(missing.empty()) << "opcodes not listed as instructions, first: " << (missing.empty() ? 0 : missing[0]);
    EXPECT_EQ(opcodes.count(0xA5), 0u);
    EXPECT_EQ(opcodes.size(), 255u);
}

TEST(D51RoundTrip, SdccProgramComesBackIdentical) {
    D51_REQUIRE_TOOL("sdcc");
    D51_REQUIRE_TOOL("as31");
    ScratchDir dir;
    fs::copy_file(kFixtures / "sdcc_demo.c", dir / "sdcc_demo.c");
    const RunResult compiled = runIn(dir.path(), "sdcc -mmcs51 sdcc_demo.c");
    ASSERT_EQ(compiled.exitCode, 0) << compiled.out << compiled.err;
    fs::copy_file(dir / "sdcc_demo.ihx", dir / "demo.hex");

    ASSERT_EQ(roundTrip(dir.path(), "demo"), "");

    const std::string listing = readText(dir / "demo.d51");
    const std::vector<ListingLine> lines = parseListing(listing);
    bool xorsP1 = false, setsEa = false, hasReti = false, labelledJump = false;
    for (const ListingLine& line : lines) {
        xorsP1 |= line.mnemonic == "XRL" && line.operands.rfind("P1,", 0) == 0;
        setsEa |= line.mnemonic == "SETB" && line.operands == "EA";
        hasReti |= line.mnemonic == "RETI";
        labelledJump |= line.mnemonic == "LJMP" && line.operands.size() == 5 && line.operands[0] == 'L';
    }
    EXPECT_TRUE(xorsP1) << listing;
    EXPECT_TRUE(setsEa) << listing;
    EXPECT_TRUE(hasReti) << listing;
    EXPECT_TRUE(labelledJump) << listing;

    // The switch: MOV DPTR,#table / JMP @A+DPTR with a table of jumps right
    // after. The table is followed: its entries are jumps, and the table is
    // named by its label.
    int tables = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const ListingLine& jump = lines[i];
        if (jump.mnemonic != "JMP" || jump.operands != "@A+DPTR" || lines[i - 1].mnemonic != "MOV") continue;
        char table[16];
        std::snprintf(table, sizeof table, "DPTR,#L%04X", jump.address + 1);
        if (lines[i - 1].operands != table) continue;
        const ListingLine* entry = lineAt(lines, jump.address + 1);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->mnemonic == "SJMP" || entry->mnemonic == "AJMP" || entry->mnemonic == "LJMP") << entry->text;
        ++tables;
    }
    EXPECT_EQ(tables, 1) << listing;
    // led_on and led_off are only reached through the table of function
    // pointers, and are code all the same.
    int leds = 0;
    for (const ListingLine& line : lines) leds += line.mnemonic == "MOV" && (line.operands == "P2,#01H" || line.operands == "P2,#02H");
    EXPECT_EQ(leds, 2) << listing;
}

// Hand-made images for the corners of the round trip.
struct EdgeImage {
    const char* name;
    std::map<std::uint32_t, std::vector<std::uint8_t>> blocks;
    bool ignoreLastByte;
    friend void PrintTo(const EdgeImage& image, std::ostream* os) { *os << image.name; }
};

class D51EdgeImage : public ::testing::TestWithParam<EdgeImage> {};

TEST_P(D51EdgeImage, ComesBackIdentical) {
    D51_REQUIRE_TOOL("as31");
    ScratchDir dir;
    writeText(dir / "edge.hex", makeHex(GetParam().blocks));
    EXPECT_EQ(roundTrip(dir.path(), "edge", GetParam().ignoreLastByte), "") << readText(dir / "edge.d51");
}

INSTANTIATE_TEST_SUITE_P(
    Images, D51EdgeImage,
    ::testing::Values(
        // SJMP back from 0000H wraps to FF82H; AJMP at FFFEH takes page 0.
        EdgeImage{"BranchesAcrossTheWrap", {{0x0000, {0x80, 0x80}}, {0xFF82, {0x02, 0xFF, 0xFE}}, {0xFFFE, {0x01, 0x10}}}, true},
        // AJMP/ACALL at the end of a 2K page take the page of the next instruction.
        EdgeImage{"AjmpAtPageEnd", {{0x0000, {0x02, 0x07, 0xFC}}, {0x07FC, {0x11, 0x00, 0xE1, 0x23}}, {0x0800, {0x22}}, {0x0F23, {0x80, 0xFE}}}, false},
        // A path into a gap, the undefined opcode, code overlapping code.
        EdgeImage{"GapsAndOverlaps", {{0x0000, {0x00, 0x40, 0x01, 0x74, 0x22, 0x22, 0xA5, 0x12}}, {0x0100, {0x02}}}, false},
        // Code at the last address, which as31 cannot assemble: its label
        // still has to be defined for the LCALL.
        EdgeImage{"CallToTheLastByte", {{0x0000, {0x02, 0xFF, 0xFC}}, {0xFFFC, {0x12, 0xFF, 0xFF, 0x22}}}, true},
        // Text up to the last address: the string stops before FFFFH.
        EdgeImage{"TextAtTheLastByte", {{0x0000, {0x80, 0xFE}}, {0xFFF0, {'T', 'e', 'x', 't', ' ', 'u', 'p', ' ', 't', 'o', ' ', 't', 'h', 'e', ' ', 'E'}}}, true},
        EdgeImage{"InstructionOverTheLastByte", {{0x0000, {0x02, 0xFF, 0xFE}}, {0xFFF8, {1, 2, 3, 4, 5, 6, 0x80, 0xFE}}}, true},
        EdgeImage{"Empty", {}, false},
        // MOV DPTR,#0100H; CLR A; JMP @A+DPTR into erased flash: the entry
        // cannot be traced, and must not be offered again for ever.
        EdgeImage{"ComputedJumpIntoErasedFlash", {{0x0000, {0x90, 0x01, 0x00, 0xE4, 0x73}}, {0x0100, std::vector<std::uint8_t>(10, 0xFF)}}, false}),
    [](const ::testing::TestParamInfo<EdgeImage>& info) { return std::string(info.param.name); });

// Random bytes exercise every opcode in every context, data runs, overlaps
// and paths running off the image.
struct RandomImage {
    unsigned seed;
    std::uint32_t base;
    std::uint32_t size;
    friend void PrintTo(const RandomImage& image, std::ostream* os) {
        *os << "seed " << image.seed << ", " << image.size << " bytes";
    }
};

class D51RandomImage : public ::testing::TestWithParam<RandomImage> {};

TEST_P(D51RandomImage, ComesBackIdentical) {
    D51_REQUIRE_TOOL("as31");
    const RandomImage& param = GetParam();
    std::mt19937 random(param.seed);
    std::vector<std::uint8_t> bytes(param.size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random() & 0xFF);
    ScratchDir dir;
    writeText(dir / "random.hex", makeHex({{param.base, bytes}}));
    EXPECT_EQ(roundTrip(dir.path(), "random", param.base + param.size > 0xFFFF), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, D51RandomImage,
                         ::testing::Values(RandomImage{1, 0x0000, 0x1000}, RandomImage{2, 0x0000, 0x2000},
                                           RandomImage{3, 0x0000, 0x10000}),
                         [](const ::testing::TestParamInfo<RandomImage>& info) {
                             return "Seed" + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace d51test
