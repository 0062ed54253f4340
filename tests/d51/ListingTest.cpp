// What the listing says: instruction syntax, SFR and bit names, labels,
// the code/data split made by tracing, and the layout the window relies on.

#include <gtest/gtest.h>

#include "D51TestSupport.h"

namespace d51test {
namespace {

using Blocks = std::map<std::uint32_t, std::vector<std::uint8_t>>;

// Writes the image as prog.hex, runs d51.exe and returns the listing.
std::string listImage(const ScratchDir& dir, const Blocks& blocks) {
    writeText(dir / "prog.hex", makeHex(blocks));
    const RunResult run = runD51(dir.path(), {"prog"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return readText(dir / "prog.d51");
}

// Assembles source with as31 and lists the result.
std::string listSource(const ScratchDir& dir, const std::string& source) {
    writeText(dir / "prog.asm", source);
    EXPECT_EQ(assembleWithAs31(dir.path(), "prog"), "");
    const RunResult run = runD51(dir.path(), {"prog"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return readText(dir / "prog.d51");
}

std::string instructionAt(const std::string& listing, std::uint32_t address) {
    const std::vector<ListingLine> lines = parseListing(listing);
    const ListingLine* line = lineAt(lines, address);
    if (line == nullptr) return "<no line>";
    return line->operands.empty() ? line->mnemonic : line->mnemonic + " " + line->operands;
}

struct DecodeCase {
    const char* name;
    Blocks blocks;
    std::uint32_t address;
    const char* expected;
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.expected; }
};

class D51Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(D51Decode, ListsTheInstruction) {
    ScratchDir dir;
    const std::string listing = listImage(dir, GetParam().blocks);
    EXPECT_EQ(instructionAt(listing, GetParam().address), GetParam().expected) << listing;
}

INSTANTIATE_TEST_SUITE_P(
    Instructions, D51Decode,
    ::testing::Values(
        DecodeCase{"Immediate", {{0, {0x74, 0x12}}}, 0, "MOV A,#12H"},
        DecodeCase{"ImmediateWithLetter", {{0, {0x44, 0xA5}}}, 0, "ORL A,#0A5H"},
        DecodeCase{"AccumulatorAsDirect", {{0, {0xE5, 0xE0}}}, 0, "MOV A,ACC"},
        DecodeCase{"MovDirectDirectSourceFirst", {{0, {0x85, 0xF0, 0xE0}}}, 0, "MOV ACC,B"},
        DecodeCase{"MovDirectDirectRam", {{0, {0x85, 0x30, 0x40}}}, 0, "MOV 40H,30H"},
        DecodeCase{"SfrName", {{0, {0x75, 0x87, 0x80}}}, 0, "MOV PCON,#80H"},
        DecodeCase{"UnnamedSfr", {{0, {0xE5, 0xC8}}}, 0, "MOV A,0C8H"},
        DecodeCase{"RegisterBankByteIsDirect", {{0, {0x88, 0x00}}}, 0, "MOV 00H,R0"},
        DecodeCase{"Dptr16", {{0, {0x90, 0xAB, 0xCD}}}, 0, "MOV DPTR,#0ABCDH"},
        DecodeCase{"CarryBit", {{0, {0xC2, 0xD7}}}, 0, "CLR CY"},
        DecodeCase{"CarryRegister", {{0, {0xC3}}}, 0, "CLR C"},
        DecodeCase{"NamedBit", {{0, {0xD2, 0xAF}}}, 0, "SETB EA"},
        DecodeCase{"SfrBit", {{0, {0xA2, 0xE3}}}, 0, "MOV C,ACC.3"},
        DecodeCase{"PortBit", {{0, {0x92, 0x94}}}, 0, "MOV P1.4,C"},
        DecodeCase{"UnnamedPswBit", {{0, {0xA0, 0xD1}}}, 0, "ORL C,/PSW.1"},
        DecodeCase{"RamBitComplemented", {{0, {0xB0, 0x07}}}, 0, "ANL C,/07H"},
        DecodeCase{"BitOfUnnamedSfr", {{0, {0xB2, 0xC3}}}, 0, "CPL 0C3H"},
        DecodeCase{"IndirectJump", {{0, {0x73}}}, 0, "JMP @A+DPTR"},
        DecodeCase{"CodeReadPc", {{0, {0x83}}}, 0, "MOVC A,@A+PC"},
        DecodeCase{"ExternalWrite", {{0, {0xF3}}}, 0, "MOVX @R1,A"},
        DecodeCase{"Xchd", {{0, {0xD6}}}, 0, "XCHD A,@R0"},
        DecodeCase{"SjmpToItself", {{0, {0x80, 0xFE}}}, 0, "SJMP L0000"},
        DecodeCase{"CjneIndirect", {{0, {0xB6, 0x10, 0xFD}}}, 0, "CJNE @R0,#10H,L0000"},
        DecodeCase{"CjneDirect", {{0, {0xB5, 0x99, 0xFD}}}, 0, "CJNE A,SBUF,L0000"},
        DecodeCase{"DjnzDirect", {{0, {0xD5, 0x30, 0xFD}}}, 0, "DJNZ 30H,L0000"},
        DecodeCase{"JbcBit", {{0, {0x10, 0x8D, 0xFD}}}, 0, "JBC TF0,L0000"},
        DecodeCase{"Acall", {{0, {0x00, 0x31, 0x00}}, {0x0100, {0x22}}}, 1, "ACALL L0100"},
        DecodeCase{"AjmpPageOfNextInstruction", {{0, {0x02, 0x07, 0xFE}}, {0x07FE, {0xE1, 0x23}}}, 0x07FE, "AJMP 0F23H"},
        DecodeCase{"TargetOutsideImage", {{0, {0x12, 0x12, 0x34, 0x22}}}, 0, "LCALL 1234H"},
        DecodeCase{"UndefinedOpcodeReached", {{0, {0x00, 0xA5}}}, 1, ".DB 0A5H"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(D51Listing, StartsWithTwoHeaderLines) {
    ScratchDir dir;
    const std::string listing = listImage(dir, {{0, {0x80, 0xFE}}});
    const std::size_t first = listing.find('\n');
    const std::size_t second = listing.find('\n', first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(listing.rfind("; ", 0), 0u);
    EXPECT_NE(listing.substr(0, first).find("prog.hex"), std::string::npos);
    EXPECT_EQ(listing[first + 1], ';');
    // Everything the window shows comes after those two lines.
    EXPECT_EQ(listing.find("SJMP", 0), listing.find("SJMP", second));
}

TEST(D51Listing, LabelsAndNamesInAProgram) {
    D51_REQUIRE_TOOL("as31");
    ScratchDir dir;
    const std::string listing = listSource(dir,
                                           "        .org 0\n"
                                           "        ljmp start\n"
                                           "        .org 30h\n"
                                           "start:  mov p1, #0\n"
                                           "        setb ea\n"
                                           "loop:   cpl p1.0\n"
                                           "        acall wait\n"
                                           "        sjmp loop\n"
                                           "wait:   djnz r7, wait\n"
                                           "        ret\n");
    EXPECT_NE(listing.find("        LJMP  L0030"), std::string::npos) << listing;
    EXPECT_NE(listing.find("L0030:  MOV   P1,#00H"), std::string::npos) << listing;
    EXPECT_NE(listing.find("        SETB  EA"), std::string::npos) << listing;
    EXPECT_NE(listing.find("L0035:  CPL   P1.0"), std::string::npos) << listing;
    EXPECT_NE(listing.find("        ACALL L003B"), std::string::npos) << listing;
    EXPECT_NE(listing.find("        SJMP  L0035"), std::string::npos) << listing;
    EXPECT_NE(listing.find("L003B:  DJNZ  R7,L003B"), std::string::npos) << listing;
    // Each line carries its address and bytes.
    EXPECT_NE(listing.find("; 0033: D2 AF"), std::string::npos) << listing;
    // The gap between 0003H and 0030H is skipped with ORG.
    EXPECT_NE(listing.find(".ORG  0030H"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("; 0003:"), std::string::npos) << listing;
}

TEST(D51Listing, JumpTableIsFollowed) {
    D51_REQUIRE_TOOL("as31");
    ScratchDir dir;
    const std::string listing = listSource(dir,
                                           "        .org 0\n"
                                           "        ljmp start\n"
                                           "        .org 30h\n"
                                           "start:  mov a, r7\n"
                                           "        rl a\n"
                                           "        mov dptr, #table\n"
                                           "        jmp @a+dptr\n"
                                           "table:  ajmp case0\n"
                                           "        ajmp case1\n"
                                           "case0:  sjmp case0\n"
                                           "case1:  sjmp case1\n"
                                           "        .db 01h, 0a5h\n");
    EXPECT_EQ(instructionAt(listing, 0x32), "MOV DPTR,#L0036") << listing;
    EXPECT_EQ(instructionAt(listing, 0x35), "JMP @A+DPTR") << listing;
    EXPECT_EQ(instructionAt(listing, 0x36), "AJMP L003A") << listing;
    EXPECT_EQ(instructionAt(listing, 0x38), "AJMP L003C") << listing;
    EXPECT_EQ(instructionAt(listing, 0x3A), "SJMP L003A") << listing;
    EXPECT_EQ(instructionAt(listing, 0x3C), "SJMP L003C") << listing;
    // The table ends where the first case begins: what follows the last
    // case is not taken for more table.
    EXPECT_EQ(instructionAt(listing, 0x3E), ".DB 01H,0A5H") << listing;
}

// Tables of code addresses: two tables of address bytes read with
// MOVC A,@A+PC (as sdcc writes large switches), and a table of 2-byte
// addresses jumped to with PUSH/PUSH/RET. Their entries are data with the
// targets' labels; the targets are code.
TEST(D51Listing, AddressTablesAreFollowed) {
    D51_REQUIRE_TOOL("as31");
    ScratchDir dir;
    const std::string listing = listSource(dir,
                                           "        .org 0\n"
                                           "        ljmp start\n"
                                           "        .org 30h\n"
                                           "start:  mov a, r7\n"
                                           "        mov b, a\n"
                                           "here1:  add a, #low_tab - 3 - here1\n"
                                           "        movc a, @a+pc\n"
                                           "        mov dpl, a\n"
                                           "        mov a, b\n"
                                           "here2:  add a, #high_tab - 3 - here2\n"
                                           "        movc a, @a+pc\n"
                                           "        mov dph, a\n"
                                           "        clr a\n"
                                           "        jmp @a+dptr\n"
                                           "low_tab: .db case0 & 0ffh, case1 & 0ffh\n"
                                           "high_tab: .db case0 >> 8, case1 >> 8\n"
                                           "case0:  mov p1, #0\n"
                                           "        mov dptr, #words\n"
                                           "        mov a, r6\n"
                                           "        rl a\n"
                                           "        mov r2, a\n"
                                           "        inc a\n"
                                           "        movc a, @a+dptr\n"
                                           "        push acc\n"
                                           "        mov a, r2\n"
                                           "        movc a, @a+dptr\n"
                                           "        push acc\n"
                                           "        ret\n"
                                           "words:  .dw word0, word1\n"
                                           "case1:  mov p1, #1\n"
                                           "        ret\n"
                                           "word0:  mov p2, #0\n"
                                           "        ret\n"
                                           "word1:  mov p2, #1\n"
                                           "        ret\n");
    ASSERT_EQ(roundTrip(dir.path(), "prog"), "");
    EXPECT_EQ(instructionAt(listing, 0x41), ".DB L0045&0FFH") << listing;
    EXPECT_EQ(instructionAt(listing, 0x42), ".DB L005B&0FFH") << listing;
    EXPECT_EQ(instructionAt(listing, 0x43), ".DB L0045>>8") << listing;
    EXPECT_NE(listing.find("D0041:  .DB"), std::string::npos) << listing;
    EXPECT_NE(listing.find("D0043:  .DB"), std::string::npos) << listing;
    EXPECT_EQ(instructionAt(listing, 0x45), "MOV P1,#00H") << listing;
    EXPECT_EQ(instructionAt(listing, 0x48), "MOV DPTR,#D0057") << listing;
    EXPECT_EQ(instructionAt(listing, 0x57), ".DB L005F>>8") << listing;
    EXPECT_EQ(instructionAt(listing, 0x58), ".DB L005F&0FFH") << listing;
    EXPECT_EQ(instructionAt(listing, 0x5B), "MOV P1,#01H") << listing;
    EXPECT_EQ(instructionAt(listing, 0x5F), "MOV P2,#00H") << listing;
    EXPECT_EQ(instructionAt(listing, 0x63), "MOV P2,#01H") << listing;
}

// Lines of the listing that are instructions (not .DB or .EQU).
std::vector<std::string> codeLines(const std::string& listing) {
    std::vector<std::string> found;
    for (const ListingLine& line : parseListing(listing)) {
        if (line.hasAddress && line.mnemonic != ".DB" && line.mnemonic != ".EQU") found.push_back(line.text);
    }
    return found;
}

bool listsAsCode(const std::string& listing, const std::string& instruction) {
    for (const std::string& line : codeLines(listing)) {
        if (line.find(instruction) != std::string::npos) return true;
    }
    return false;
}

// Lines of the listing that are table entries: the low byte of a named
// code address.
std::size_t entryCount(const std::string& listing) {
    std::size_t count = 0;
    for (const ListingLine& line : parseListing(listing)) {
        if (line.mnemonic == ".DB" && line.operands.find("&0FFH") != std::string::npos) ++count;
    }
    return count;
}

// The start of the test programs below: a reset jump and sdcc's way of
// calling the address in DPTR.
const std::string kCallDptr = "        .org 0\n"
                              "        ljmp start\n"
                              "        .org 30h\n"
                              "calldp: clr a\n"
                              "        jmp @a+dptr\n";

// Reads the entry of table tab that A (low) and B (high) index: its low
// byte into R5, its high byte into A.
const std::string kReadEntry = "        add a, #tab & 0ffh\n"
                               "        mov dpl, a\n"
                               "        mov a, #tab >> 8\n"
                               "        addc a, b\n"
                               "        mov dph, a\n"
                               "        clr a\n"
                               "        movc a, @a+dptr\n"
                               "        mov r5, a\n"
                               "        inc dptr\n"
                               "        clr a\n"
                               "        movc a, @a+dptr\n";

// Handlers h0, h1, ... (MOV P1,#n / RET), the table tab of their
// addresses, and after it two bytes that happen to be the address of bytes
// that decode cleanly (MOV P1,#0EEH / RET) but are data.
std::string handlersAndTable(int count) {
    std::string text;
    std::string table = "tab:    .db ";
    for (int n = 0; n < count; ++n) {
        const std::string h = "h" + std::to_string(n);
        text += h + ":     mov p1, #" + std::to_string(n) + "\n        ret\n";
        table += (n > 0 ? ", " : "") + h + " & 0ffh, " + h + " >> 8";
    }
    return text + table + "\nmasks:  .db notcode & 0ffh, notcode >> 8\nnotcode: .db 75h, 90h, 0eeh, 22h\n";
}

// A table of code addresses read with MOVC and called through DPTR, bounded
// by the check of its index: a table that ran on past the bound would take
// the two bytes after it for a third entry and trace data as code.
struct BoundCase {
    const char* name;
    const char* check;  // leaves for again unless R7 is below 2
    const char* index;  // A: R7 times the entry size, B: the carry into the high byte
    friend void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }
};

class D51TableBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(D51TableBound, TableEndsWhereTheIndexCheckSays) {
    D51_REQUIRE_TOOL("as31");
    ScratchDir dir;
    const std::string listing = listSource(dir, kCallDptr + "start:  mov r7, sbuf\n" + GetParam().check + GetParam().index +
                                                    kReadEntry +
                                                    "        mov dph, a\n"
                                                    "        mov dpl, r5\n"
                                                    "        lcall calldp\n"
                                                    "again:  sjmp start\n" +
                                                    handlersAndTable(2));
    ASSERT_EQ(roundTrip(dir.path(), "prog"), "");
    EXPECT_TRUE(listsAsCode(listing, "MOV   P1,#00H")) << listing;
    EXPECT_TRUE(listsAsCode(listing, "MOV   P1,#01H")) << listing;
    EXPECT_FALSE(listsAsCode(listing, "MOV   P1,#0EEH")) << listing;
    EXPECT_NE(listing.find(": 2 entries (read at "), std::string::npos) << listing;
    EXPECT_EQ(entryCount(listing), 2u) << listing;
}

INSTANTIATE_TEST_SUITE_P(
    Checks, D51TableBound,
    ::testing::Values(
        // sdcc: if (i < 2) table[i]();
        BoundCase{"CjneJnc", "        cjne r7, #2, chk\nchk:    jnc again\n", "        mov a, r7\n        mov b, #2\n        mul ab\n"},
        // sdcc: the same check written as an addition that carries
        BoundCase{"AddJc", "        mov a, #0feh\n        add a, r7\n        jc again\n",
                  "        mov a, r7\n        mov b, #2\n        mul ab\n"},
        // the index doubled by adding it to itself
        BoundCase{"Doubled", "        cjne r7, #2, chk\nchk:    jnc again\n",
                  "        mov a, r7\n        add a, r7\n        mov b, #0\n"}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

// Without a check of the index, a table of 2-byte entries ends before two
// bytes that lead into the middle of code traced before: code that runs
// on into an instruction does not start a routine there.
TEST(D51Listing, UncheckedTableEndsBeforeAnAddressInsideCode) {
    D51_REQUIRE_TOOL("as31");
    ScratchDir dir;
    const std::string listing = listSource(dir, kCallDptr +
                                                    "start:  mov r7, sbuf\n"
                                                    "inside: mov a, r7\n"
                                                    "        mov b, #2\n"
                                                    "        mul ab\n" +
                                                    kReadEntry +
                                                    "        mov dph, a\n"
                                                    "        mov dpl, r5\n"
                                                    "        lcall calldp\n"
                                                    "        sjmp start\n"
                                                    "h0:     mov p1, #0\n"
                                                    "        ret\n"
                                                    "h1:     mov p1, #1\n"
                                                    "        ret\n"
                                                    "tab:    .db h0 & 0ffh, h0 >> 8, h1 & 0ffh, h1 >> 8\n"
                                                    "        .db inside & 0ffh, inside >> 8\n");
    ASSERT_EQ(roundTrip(dir.path(), "prog"), "");
    EXPECT_TRUE(listsAsCode(listing, "MOV   P1,#01H")) << listing;
    EXPECT_NE(listing.find(": 2 entries (read at "), std::string::npos) << listing;
    EXPECT_EQ(entryCount(listing), 2u) << listing;
}

// A code address read from a table and kept in a function pointer variable
// (internal or external RAM) that a later pass of the main loop calls.
// The entries are followed, bounded by the index check (CJNE A,#3 / JNC).
struct KeptCase {
    const char* name;
    const char* keep;  // stores R5 (low) and R6 (high) in the variable
    const char* call;  // calls through the variable
    friend void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }
};

class D51TableKept : public ::testing::TestWithParam<KeptCase> {};

TEST_P(D51TableKept, EntriesAreFollowed) {
    D51_REQUIRE_TOOL("as31");
    ScratchDir dir;
    const std::string listing = listSource(dir, kCallDptr +
                                                    "start:  jnb ri, later\n"
                                                    "        clr ri\n"
                                                    "        mov a, sbuf\n"
                                                    "        cjne a, #3, chk\n"
                                                    "chk:    jnc later\n"
                                                    "        mov b, #2\n"
                                                    "        mul ab\n" +
                                                    kReadEntry + "        mov r6, a\n" + GetParam().keep + "later:\n" +
                                                    GetParam().call + "        sjmp start\n" + handlersAndTable(3));
    ASSERT_EQ(roundTrip(dir.path(), "prog"), "");
    for (const char* handler : {"MOV   P1,#00H", "MOV   P1,#01H", "MOV   P1,#02H"}) {
        EXPECT_TRUE(listsAsCode(listing, handler)) << handler << "\n" << listing;
    }
    EXPECT_FALSE(listsAsCode(listing, "MOV   P1,#0EEH")) << listing;
    EXPECT_NE(listing.find(": 3 entries ("), std::string::npos) << listing;
}

INSTANTIATE_TEST_SUITE_P(
    Variables, D51TableKept,
    ::testing::Values(KeptCase{"InternalRam", "        mov 30h, r5\n        mov 31h, r6\n",
                               "        mov dpl, 30h\n        mov dph, 31h\n        lcall calldp\n"},
                      KeptCase{"ExternalRam",
                               "        mov dptr, #0040h\n        mov a, r5\n        movx @dptr, a\n"
                               "        inc dptr\n        mov a, r6\n        movx @dptr, a\n",
                               "        mov dptr, #0040h\n        movx a, @dptr\n        mov r0, a\n        inc dptr\n"
                               "        movx a, @dptr\n        mov dph, a\n        mov dpl, r0\n        lcall calldp\n"}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// Function pointers with initial values: the start-up code copies a table
// of initial values from code memory into RAM (as sdcc's does for external
// RAM), and the program calls through two pointers in that RAM. The copy
// covers only the first pointer: its value is followed and listed as an
// entry; the bytes after the copied ones are data, although they hold the
// address of bytes that decode cleanly.
struct InitialCase {
    const char* name;
    const char* target;  // points R0 (and P2) at the RAM the values go to
    const char* store;   // MOV @R0,A or MOVX @R0,A
    const char* call;    // calls through the first pointer, then the second
    const char* where;   // how the listing names the first pointer
    friend void PrintTo(const InitialCase& c, std::ostream* os) { *os << c.name; }
};

class D51InitialValue : public ::testing::TestWithParam<InitialCase> {};

TEST_P(D51InitialValue, CopiedAtStartUpIsFollowed) {
    D51_REQUIRE_TOOL("as31");
    ScratchDir dir;
    const std::string listing = listSource(dir, kCallDptr +
                                                    "start:  mov r1, #2\n"
                                                    "        mov r2, #1\n"
                                                    "        mov dptr, #init\n" +
                                                    GetParam().target +
                                                    "copy:   clr a\n"
                                                    "        movc a, @a+dptr\n" +
                                                    GetParam().store +
                                                    "        inc dptr\n"
                                                    "        inc r0\n"
                                                    "        djnz r1, copy\n"
                                                    "        djnz r2, copy\n"
                                                    "main:\n" +
                                                    GetParam().call +
                                                    "        sjmp main\n"
                                                    "handler: mov p1, #1\n"
                                                    "        ret\n"
                                                    "init:   .db handler & 0ffh, handler >> 8, notcode & 0ffh, notcode >> 8\n"
                                                    "notcode: .db 75h, 90h, 0eeh, 22h\n");
    ASSERT_EQ(roundTrip(dir.path(), "prog"), "");
    EXPECT_TRUE(listsAsCode(listing, "MOV   P1,#01H")) << listing;
    EXPECT_FALSE(listsAsCode(listing, "MOV   P1,#0EEH")) << listing;
    EXPECT_NE(listing.find(std::string("; initial value of the function pointer at ") + GetParam().where +
                           ", copied at start-up ("),
              std::string::npos)
        << listing;
    EXPECT_EQ(entryCount(listing), 1u) << listing;
}

INSTANTIATE_TEST_SUITE_P(
    Memories, D51InitialValue,
    ::testing::Values(
        InitialCase{"ExternalRam", "        mov r0, #10h\n        mov p2, #0\n", "        movx @r0, a\n",
                    "        mov dptr, #0010h\n        movx a, @dptr\n        mov r0, a\n        inc dptr\n"
                    "        movx a, @dptr\n        mov dph, a\n        mov dpl, r0\n        lcall calldp\n"
                    "        mov dptr, #0012h\n        movx a, @dptr\n        mov r0, a\n        inc dptr\n"
                    "        movx a, @dptr\n        mov dph, a\n        mov dpl, r0\n        lcall calldp\n",
                    "external RAM 0010H"},
        InitialCase{"InternalRam", "        mov r0, #40h\n", "        mov @r0, a\n",
                    "        mov dpl, 40h\n        mov dph, 41h\n        lcall calldp\n"
                    "        mov dpl, 42h\n        mov dph, 43h\n        lcall calldp\n",
                    "internal RAM 0040H"}),
    [](const ::testing::TestParamInfo<InitialCase>& info) { return std::string(info.param.name); });

// Code addresses held as constants and called through a pointer (CLR A /
// JMP @A+DPTR, as sdcc's __sdcc_call_dptr): loaded into DPTR before the
// call, stored in a RAM pair that is called through elsewhere, handed to a
// routine that calls it, returned by a routine whose result is called. The
// same kind of constants used otherwise (an XRAM address, a pointer handed
// to a routine that only writes through it, a RAM pair never called
// through) stay data, although their bytes decode as code.
TEST(D51Listing, CodeAddressesHeldAsConstantsAreFollowed) {
    D51_REQUIRE_TOOL("as31");
    ScratchDir dir;
    const std::string listing = listSource(dir,
                                           "        .org 0\n"
                                           "        ljmp start\n"
                                           "        .org 30h\n"
                                           "calldp: clr a\n"
                                           "        jmp @a+dptr\n"
                                           "start:  mov dptr, #first\n"
                                           "        lcall calldp\n"
                                           "        jb p3.2, other\n"
                                           "        mov 30h, #second & 0ffh\n"
                                           "        mov 31h, #second >> 8\n"
                                           "        sjmp call\n"
                                           "other:  mov 34h, #xdat & 0ffh\n"
                                           "        mov 35h, #xdat >> 8\n"
                                           "call:   mov dpl, 30h\n"
                                           "        mov dph, 31h\n"
                                           "        lcall calldp\n"
                                           "        mov dptr, #third\n"
                                           "        lcall twice\n"
                                           "        mov dpl, r7\n"
                                           "        lcall pick\n"
                                           "        lcall calldp\n"
                                           "        mov dptr, #xdat\n"
                                           "        movx a, @dptr\n"
                                           "        mov dptr, #buf\n"
                                           "        lcall fill\n"
                                           "        sjmp start\n"
                                           "twice:  mov r6, dpl\n"
                                           "        mov r5, dph\n"
                                           "        lcall calldp\n"
                                           "        mov dpl, r6\n"
                                           "        mov dph, r5\n"
                                           "        ljmp calldp\n"
                                           "pick:   mov a, dpl\n"
                                           "        jz pick1\n"
                                           "        mov dptr, #fourth\n"
                                           "        ret\n"
                                           "pick1:  mov dptr, #fifth\n"
                                           "        ret\n"
                                           "fill:   clr a\n"
                                           "        movx @dptr, a\n"
                                           "        ret\n"
                                           "first:  mov p1, #1\n"
                                           "        ret\n"
                                           "second: mov p1, #2\n"
                                           "        ret\n"
                                           "third:  mov p1, #3\n"
                                           "        ret\n"
                                           "fourth: mov p1, #4\n"
                                           "        ret\n"
                                           "fifth:  mov p1, #5\n"
                                           "        ret\n"
                                           "xdat:   .db 75h, 90h, 06h, 22h\n"
                                           "buf:    .db 75h, 90h, 07h, 22h\n");
    ASSERT_EQ(roundTrip(dir.path(), "prog"), "");
    const std::vector<ListingLine> lines = parseListing(listing);
    auto at = [&](std::uint32_t address) { return instructionAt(listing, address); };
    // first .. fifth follow fill (0086H-0088H), four bytes each.
    for (std::uint32_t address = 0x89, n = 1; n <= 5; address += 4, ++n) {
        EXPECT_EQ(at(address), "MOV P1,#0" + std::to_string(n) + "H") << listing;
        const ListingLine* line = lineAt(lines, address);
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->label.empty()) << listing;
    }
    for (const char* note : {"; called through a pointer at 0035H", "; stored as a function pointer at 003EH",
                             "; handed at 0055H to a routine that calls it", "; returned as a function pointer at 0081H"}) {
        EXPECT_NE(listing.find(note), std::string::npos) << note << "\n" << listing;
    }
    // xdat (009DH) and buf (00A1H) are data.
    for (const ListingLine& line : lines) {
        if (line.hasAddress && line.address >= 0x9D) {
            EXPECT_EQ(line.mnemonic, ".DB") << line.text;
        }
    }
}

// sdcc calls a function pointer kept in RAM with PUSH lo / PUSH hi / RET:
// a stub reached by ACALL with the argument set up before the RET, and
// one that code runs into (a call at the end of a routine) through a byte
// pair of paged external RAM. What the code stores into the pairs is
// followed. Two bytes pushed as an argument and dropped after the call
// (DEC SP), and two bytes saved and put back, are no call: the constants
// in them lead to bytes that would trace cleanly but are data.
TEST(D51Listing, CallsThroughAPushedPointerAreFollowed) {
    D51_REQUIRE_TOOL("as31");
    ScratchDir dir;
    const std::string listing = listSource(dir,
                                           "        .org 0\n"
                                           "        ljmp start\n"
                                           "        .org 30h\n"
                                           "start:  mov 30h, #first & 0ffh\n"
                                           "        mov 31h, #first >> 8\n"
                                           "        mov r7, #1\n"
                                           "        acall stub\n"
                                           "        mov r0, #10h\n"
                                           "        mov a, #second & 0ffh\n"
                                           "        movx @r0, a\n"
                                           "        inc r0\n"
                                           "        mov a, #second >> 8\n"
                                           "        movx @r0, a\n"
                                           "        lcall tail\n"
                                           "        mov 54h, #xdat & 0ffh\n"
                                           "        mov 55h, #xdat >> 8\n"
                                           "        lcall pass\n"
                                           "        mov 56h, #buf & 0ffh\n"
                                           "        mov 57h, #buf >> 8\n"
                                           "        lcall keep\n"
                                           "        sjmp start\n"
                                           "stub:   push 30h\n"
                                           "        push 31h\n"
                                           "        mov dpl, r7\n"
                                           "        ret\n"
                                           "tail:   mov p1, #0\n"
                                           "        mov r0, #10h\n"
                                           "        movx a, @r0\n"
                                           "        push acc\n"
                                           "        inc r0\n"
                                           "        movx a, @r0\n"
                                           "        push acc\n"
                                           "        ret\n"
                                           "pass:   push 54h\n"
                                           "        push 55h\n"
                                           "        lcall work\n"
                                           "        dec sp\n"
                                           "        dec sp\n"
                                           "        ret\n"
                                           "keep:   push 56h\n"
                                           "        push 57h\n"
                                           "        lcall work\n"
                                           "        pop 57h\n"
                                           "        pop 56h\n"
                                           "        ret\n"
                                           "work:   mov p1, #9\n"
                                           "        ret\n"
                                           "first:  mov p1, #1\n"
                                           "        ret\n"
                                           "second: mov p1, #2\n"
                                           "        ret\n"
                                           "xdat:   .db 75h, 90h, 06h, 22h\n"
                                           "buf:    .db 75h, 90h, 07h, 22h\n");
    ASSERT_EQ(roundTrip(dir.path(), "prog"), "");
    EXPECT_TRUE(listsAsCode(listing, "MOV   P1,#01H")) << listing;
    EXPECT_TRUE(listsAsCode(listing, "MOV   P1,#02H")) << listing;
    EXPECT_FALSE(listsAsCode(listing, "MOV   P1,#06H")) << listing;
    EXPECT_FALSE(listsAsCode(listing, "MOV   P1,#07H")) << listing;
    // Each note stands before its stub's first PUSH.
    for (const char* stub : {"; call through the pointer at 30H\nL005A:  PUSH  30H",
                             "; call through the pointer at 10H in paged external RAM\n        PUSH  ACC"}) {
        EXPECT_NE(listing.find(stub), std::string::npos) << stub << "\n" << listing;
    }
    EXPECT_EQ(listing.find("call through the pointer at 54H"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("call through the pointer at 56H"), std::string::npos) << listing;
}

TEST(D51Listing, UnreachedBytesAreData) {
    ScratchDir dir;
    // 0030H: SJMP to itself; the MOV A,#12H / RET after it is never reached.
    const std::string listing = listImage(dir, {{0, {0x02, 0x00, 0x30}}, {0x30, {0x80, 0xFE, 0x74, 0x12, 0x22}}});
    EXPECT_EQ(instructionAt(listing, 0x30), "SJMP L0030") << listing;
    EXPECT_EQ(instructionAt(listing, 0x32), ".DB 74H,12H,22H") << listing;
}

TEST(D51Listing, InterruptVectorsAreEntries) {
    ScratchDir dir;
    // Nothing jumps to 000BH or 0023H; they are traced as vectors.
    const std::string listing =
        listImage(dir, {{0, {0x80, 0xFE}}, {0x0B, {0x05, 0x30, 0x32}}, {0x23, {0xC2, 0x98, 0x32}}});
    EXPECT_EQ(instructionAt(listing, 0x0B), "INC 30H") << listing;
    EXPECT_EQ(instructionAt(listing, 0x0D), "RETI") << listing;
    EXPECT_EQ(instructionAt(listing, 0x23), "CLR RI") << listing;
}

TEST(D51Listing, PathStopsWhereItWouldOverlapOrRunOff) {
    ScratchDir dir;
    // 0030H: JC 0033H jumps into the middle of MOV A,#22H at 0032H; the
    // fall-through ends in an LJMP cut off by the end of the image.
    const std::string listing =
        listImage(dir, {{0, {0x02, 0x00, 0x30}}, {0x30, {0x40, 0x01, 0x74, 0x22, 0x02, 0x12}}});
    EXPECT_EQ(instructionAt(listing, 0x30), "JC 0033H") << listing;
    EXPECT_EQ(instructionAt(listing, 0x32), "MOV A,#22H") << listing;
    EXPECT_EQ(instructionAt(listing, 0x34), ".DB 02H,12H") << listing;
}

TEST(D51Listing, UndefinedOpcodeIsMarked) {
    ScratchDir dir;
    const std::string listing = listImage(dir, {{0, {0x00, 0xA5}}});
    const std::vector<ListingLine> lines = parseListing(listing);
    const ListingLine* line = lineAt(lines, 1);
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line->text.find("undefined opcode"), std::string::npos) << line->text;
}

// Erased flash reads FFH, which decodes as MOV R7,A: runs of it that no
// path enters are left out with a comment, not listed as code.
TEST(D51Listing, ErasedFlashIsLeftOut) {
    ScratchDir dir;
    std::vector<std::uint8_t> chip(0x1000, 0xFF);
    const std::vector<std::uint8_t> code = {0x02, 0x00, 0x30};           // LJMP 0030H
    const std::vector<std::uint8_t> main = {0x74, 0x01, 0xFF, 0x80, 0xFE};  // MOV A,#1; MOV R7,A; SJMP $
    std::copy(code.begin(), code.end(), chip.begin());
    std::copy(main.begin(), main.end(), chip.begin() + 0x30);
    const std::string listing = listImage(dir, {{0, chip}});
    // The FFH that the path reaches is an instruction all the same.
    EXPECT_EQ(instructionAt(listing, 0x32), "MOV R7,A") << listing;
    EXPECT_EQ(listing.find("; 0003:"), std::string::npos) << listing;
    EXPECT_NE(listing.find("; 0003-002F: 45 bytes of FFH, erased flash, left out\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("; 0003-002F: 45 bytes of FFH, erased flash, left out\n\n        .ORG  0030H\n"), std::string::npos)
        << "the code after an erased stretch needs its own ORG\n" << listing;
    EXPECT_NE(listing.find("; 0035-0FFF: 4043 bytes of FFH, erased flash, left out\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find(": 8 traced as code, 0 listed as data (DB), 4088 erased"), std::string::npos) << listing;
    EXPECT_EQ(parseListing(listing).size(), 6u) << listing;  // two ORGs, four instructions

    // A blank chip: nothing is code.
    ScratchDir blank;
    const std::string empty = listImage(blank, {{0, std::vector<std::uint8_t>(0x1000, 0xFF)}});
    EXPECT_NE(empty.find(": 0 traced as code, 0 listed as data (DB), 4096 erased"), std::string::npos) << empty;
    EXPECT_TRUE(parseListing(empty).empty()) << empty;
}

// A program that keeps a table in the unused INT1 and timer 1 vector slots
// (0013H-0022H) and its serial interrupt routine at 0023H: the reset path
// comes first, and the vectors whose code would collide stay data.
TEST(D51Listing, VectorSlotsHoldingATable) {
    ScratchDir dir;
    std::vector<std::uint8_t> low = {0x02, 0x00, 0x30};  // LJMP 0030H
    std::vector<std::uint8_t> table = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0x01,
                                       0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x02};
    std::vector<std::uint8_t> serial = {0xC2, 0x98, 0x32};  // CLR RI; RETI
    std::vector<std::uint8_t> main = {0x80, 0xFE};          // SJMP $
    const std::string listing = listImage(dir, {{0, low}, {0x13, table}, {0x23, serial}, {0x30, main}});
    EXPECT_EQ(instructionAt(listing, 0x23), "CLR RI") << listing;
    EXPECT_EQ(instructionAt(listing, 0x25), "RETI") << listing;
    for (const ListingLine& line : parseListing(listing)) {
        if (line.hasAddress && line.address >= 0x13 && line.address < 0x23) {
            EXPECT_EQ(line.mnemonic, ".DB") << line.text;
        }
    }
    EXPECT_NE(listing.find("; vector 0013H not traced"), std::string::npos) << listing;
}

// Data that code reads gets a D label, and MOV DPTR names it; printable
// runs are strings; every comment starts in the same column.
TEST(D51Listing, StringsAndDataLabels) {
    D51_REQUIRE_TOOL("as31");
    ScratchDir dir;
    const std::string listing = listSource(dir,
                                           "        .org 0\n"
                                           "        mov dptr, #text\n"
                                           "next:   clr a\n"
                                           "        movc a, @a+dptr\n"
                                           "        jz done\n"
                                           "        mov sbuf, a\n"
                                           "        inc dptr\n"
                                           "        sjmp next\n"
                                           "done:   sjmp done\n"
                                           "        .org 40h\n"
                                           "text:   .db \"Hello, it's me; abc\", 22h, \"quote\", 0, 1, 2\n");
    ASSERT_EQ(roundTrip(dir.path(), "prog"), "");
    EXPECT_EQ(instructionAt(listing, 0x00), "MOV DPTR,#D0040") << listing;
    EXPECT_NE(listing.find("D0040:  .DB   \"Hello, it's me;\""), std::string::npos) << listing;
    EXPECT_NE(listing.find(".DB   \" abc\""), std::string::npos) << listing;
    EXPECT_NE(listing.find(".DB   22H "), std::string::npos) << "a double quote cannot stand in a string\n" << listing;
    EXPECT_NE(listing.find(".DB   \"quote\""), std::string::npos) << listing;
    for (const ListingLine& line : parseListing(listing)) {
        const std::size_t code = line.text.find(';');
        if (!line.hasAddress || line.text.find_last_not_of(' ', code - 1) + 2 > 32) continue;
        EXPECT_EQ(code, 32u) << line.text;
    }
}

// The control file NAME.ctl: entry points, data ranges and names.
TEST(D51Listing, ControlFileHelpsTheTracer) {
    ScratchDir dir;
    writeText(dir / "prog.ctl",
              "; help for prog.hex\n"
              "entry 0040 isr_main   ; reached through a pointer in RAM\n"
              "data 0050-0053\n"
              "entry 0x0054\n"
              "label 0030H start\n"
              "label 0041 inside\n");
    const std::string listing = listImage(dir, {{0, {0x02, 0x00, 0x30}},
                                                {0x30, {0x80, 0xFE}},
                                                {0x40, {0x74, 0x12, 0x32}},
                                                {0x50, {0x74, 0x01, 0x22, 0x00, 0x22}}});
    EXPECT_EQ(instructionAt(listing, 0x00), "LJMP start") << listing;
    EXPECT_NE(listing.find("start:  SJMP  start"), std::string::npos) << listing;
    EXPECT_NE(listing.find("isr_main: MOV A,#12H"), std::string::npos) << listing;
    EXPECT_NE(listing.find("        .EQU  inside,0041H"), std::string::npos) << listing;
    EXPECT_EQ(instructionAt(listing, 0x50), ".DB 74H,01H,22H,00H") << listing;
    EXPECT_EQ(instructionAt(listing, 0x54), "RET") << listing;
    EXPECT_NE(listing.find("the entries of prog.ctl"), std::string::npos) << listing;
    ASSERT_EQ(roundTrip(dir.path(), "prog"), "");
}

struct BadControl {
    const char* name;
    const char* text;
    const char* message;
    friend void PrintTo(const BadControl& c, std::ostream* os) { *os << c.name; }
};

class D51BadControl : public ::testing::TestWithParam<BadControl> {};

TEST_P(D51BadControl, IsRefusedWithTheLine) {
    ScratchDir dir;
    writeText(dir / "prog.hex", makeHex({{0, {0x80, 0xFE}}}));
    writeText(dir / "prog.ctl", GetParam().text);
    const RunResult run = runD51(dir.path(), {"prog"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(std::string("d51: prog.ctl: ") + GetParam().message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "prog.d51"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, D51BadControl,
    ::testing::Values(
        BadControl{"UnknownDirective", "entry 0100\ncode 0200\n", "line 2: unknown directive 'code'"},
        BadControl{"BadAddress", "entry 10000\n", "line 1: '10000' is not an address"},
        BadControl{"BackwardsRange", "\ndata 0300-02FF\n", "line 2: the range 0300H-02FFH ends before it starts"},
        BadControl{"EntryInData", "data 0300-03FF\nentry 0310\n", "line 2: the entry 0310H lies in the data range 0300H-03FFH of line 1"},
        BadControl{"RegisterName", "label 0040 acc\n", "line 1: 'acc' cannot be a label"},
        BadControl{"GeneratedName", "label 0040 L0040\n", "line 1: 'L0040' cannot be a label"},
        BadControl{"NameTwice", "label 0040 buf\nlabel 0041 BUF\n", "line 2: the name BUF is already given to 0040H on line 1"},
        BadControl{"TwoNames", "label 0040 buf\nentry 0040 other\n", "line 2: 0040H is already named buf on line 1"}),
    [](const ::testing::TestParamInfo<BadControl>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace d51test
