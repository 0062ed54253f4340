// docs/board-protocol.md describes the board protocol with numbered tables
// of steps; the tables are the code's own sequences, run here on a recording
// port in both programs' timings, so the document and the code cannot part.
// ZANDOR_PRINT_PROTOCOL=1 prints the tables as the code gives them.
#include "ChipBench.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "chip/ChipFamily.h"
#include "chip/Sequences.h"

namespace zandor::test {
namespace {

// A sequence of the protocol, as the code sends it.
struct Sequence {
    // Key that pairs the sequence with its block in the document. It must be unique, because a
    // second entry of the same name would replace the first in the test's map.
    const char* name;
    std::function<void(Bench&)> run;
    int first = 1;   // the number of its first step (0: a step only some commands give)
};

// One type stands for its family in the tables, so an erase or lock table shows this type's bytes;
// those of the others are in the types table.
const DevicePart& P12V() { return ChipType("AT89C51-12V"); }
const DevicePart& P2051() { return ChipType("AT89C2051"); }

std::vector<Sequence> Sequences()
{
    // The lambdas capture f20 and f40 by reference and run after this function has returned, so
    // these must stay references; local copies would be gone by then.
    const ChipFamily& f20 = kPin20Family;
    const ChipFamily& f40 = kPin40Family;
    return {
        {"opening", [](Bench& b) { OpeningSequence(b.station.port); }},
        {"closing", [](Bench& b) {
             // Gives the closing a known control value to start from. Clearing the trace then
             // keeps this step out of the table.
             b.station.port.SetControl(0x27);
             b.trace.lines.clear();
             ClosingSequence(b.station.port);
         }, 0},
        {"strobe", [](Bench& b) { Strobe(b.station.port, 0x80, kLatchB); }},
        {"erase-20", [&](Bench& b) { f20.erase(b.station.port, P2051()); }},
        {"erase-40", [&](Bench& b) { f40.erase(b.station.port, P12V()); }},
        {"write-setup-20", [&](Bench& b) { f20.writeSetUp(b.station.port); }},
        {"counter-step-20", [&](Bench& b) { f20.writeStep(b.station.port, b.station.profile()); }},
        {"record-start", [](Bench& b) {
             // Spelled out as port calls, so a change to how the write walk starts a record has to
             // be made here too.
             b.station.port.SetControl(0x07);
             b.station.port.Delay(1);
         }},
        {"program-byte-20", [&](Bench& b) { f20.programByte(b.ctx, P2051(), 0x0000, 0x01); }},
        {"program-byte-40", [&](Bench& b) { f40.programByte(b.ctx, P12V(), 0x0ABC, 0x5A); }},
        {"read-setup-20", [&](Bench& b) { f20.readSetUp(b.station.port, kReadOutWaits, f20.readCodeMode); }},
        {"read-step-20", [&](Bench& b) { f20.readStep(b.station.port, kReadOutWaits, f20.readCodeMode); }},
        {"read-prefix", [](Bench& b) { BytePrefix(b.station.port, kReadOutWaits); }},
        {"read-byte-20", [&](Bench& b) {
             f20.readByteAhead(b.station.port, kReadOutWaits, 0, f20.readCodeMode, false);
             b.station.port.ReadAnswer();
         }},
        {"read-byte-40", [&](Bench& b) {
             // 0x0ABC makes both address parts recognisable in the table: the low byte goes out as
             // BC, and the A joins the read-out's upper nibble B as BA.
             f40.readByteAhead(b.station.port, kReadOutWaits, 0x0ABC, f40.readCodeMode, false);
             b.station.port.ReadAnswer();
         }},
        {"verify-setup-20", [&](Bench& b) {
             // Verify takes its waits from the profile where the read-out uses one fixed set, so
             // its rows can differ between the two programs.
             f20.readSetUp(b.station.port, b.station.profile().verify, f20.readCodeMode);
         }},
        {"verify-step-20", [&](Bench& b) {
             f20.readStep(b.station.port, b.station.profile().verify, f20.readCodeMode);
         }},
        {"verify-prefix", [](Bench& b) { BytePrefix(b.station.port, b.station.profile().verify); }},
        {"verify-byte-20", [&](Bench& b) {
             f20.readByteAhead(b.station.port, b.station.profile().verify, 0, f20.readCodeMode, true);
             b.station.port.ReadAnswer();
         }},
        {"verify-byte-40", [&](Bench& b) {
             f40.readByteAhead(b.station.port, b.station.profile().verify, 0x0ABC, f40.readCodeMode, true);
             b.station.port.ReadAnswer();
         }, 0},
        {"verify-byte-end", [](Bench& b) { b.station.port.Wait(b.station.profile().verifyByteEnd); }},
        {"lock-bit-20", [&](Bench& b) { f20.lockBit(b.station.port, P2051(), 0); }},
        {"lock-bit-40", [&](Bench& b) { f40.lockBit(b.station.port, P12V(), 0); }},
        {"lock-bit-3-40", [&](Bench& b) { f40.lockBit(b.station.port, P12V(), 2); }},
    };
}

// The table of a sequence: one row a step, "standard / short" where the
// two programs differ, "-" where one of them does nothing.
std::string TableOf(const Sequence& s)
{
    Seq traces[2];
    for (int i = 0; i < 2; ++i) {
        Bench b(*kProfiles[i]);
        s.run(b);
        traces[i] = b.trace.lines;
    }
    std::string table = "| step | port |\n|---:|---|\n";
    // Rows are paired by index, so traces of different non-zero length would set unrelated steps
    // side by side. The message returned instead lacks a table's final newline and can't equal
    // one, so the comparison fails and shows it. An empty trace passes: its side is all dashes.
    if (traces[0].size() != traces[1].size() && !traces[0].empty() && !traces[1].empty())
        return std::string("the two timings give ") + s.name + " steps of their own";
    const size_t n = std::max(traces[0].size(), traces[1].size());
    for (size_t i = 0; i < n; ++i) {
        const std::string a = i < traces[0].size() ? "`" + traces[0][i] + "`" : "-";
        const std::string b = i < traces[1].size() ? "`" + traces[1][i] + "`" : "-";
        table += "| " + std::to_string(static_cast<int>(i) + s.first) + " | " + (a == b ? a : a + " / " + b) + " |\n";
    }
    return table;
}

// What a type's row gives its family's sequences.
std::string TypeTable()
{
    std::string table = "| type | family | erase | lock bits 1, 2, 3 | address nibble | signature |\n"
                        "|---|---|---|---|---|---|\n";
    for (const DevicePart& p : kDeviceParts) {
        std::string locks, signature;
        for (size_t i = 0; i < 3; ++i)
            locks += (i ? ", " : "") + (i == 2 && !p.hasLockBit3 ? std::string("-") : "`" + H(p.lockBytes[i]) + "`");
        for (uint8_t byte : p.signature.bytes)
            signature += (signature.empty() ? "" : " ") + H(byte);
        // The 20-pin types get a dash for the nibble because their address comes from counter
        // steps. H gives two digits, so a signature address of 0x030 prints as 0030H.
        table += "| " + std::string(p.name) + " | " + (p.steps->hasCounter ? "20-pin" : "40-pin") + " | `" +
                 H(p.eraseByte) + "` | " + locks + " | " +
                 (p.steps->hasCounter ? std::string("-") : "`" + H(p.addrHighNibble) + "`") + " | " + signature +
                 " at " + H(p.signature.address >> 8) + H(p.signature.address & 0xFF) + "H |\n";
    }
    return table;
}

// The blocks of the document: "<!-- steps: NAME -->", its table, "<!-- end -->".
std::map<std::string, std::string> DocumentTables()
{
    // A file that does not open gives no lines and so an empty map; the test then reports each
    // table as missing.
    std::ifstream in(ZANDOR_SOURCE_DIR "/docs/board-protocol.md");
    std::map<std::string, std::string> tables;
    std::string line, name, table;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("<!-- steps: ", 0) == 0) {
            // The marker's start takes 12 characters and its end 4: the 22-character line for
            // strobe leaves 22 - 12 - 4 = 6, the name itself.
            name = line.substr(12, line.size() - 12 - 4);
            table.clear();
            inside = true;
        } else if (line == "<!-- end -->" && inside) {
            EXPECT_EQ(tables.count(name), 0u) << name << " is given twice";
            tables[name] = table;
            inside = false;
        } else if (inside && !line.empty()) {
            // getline drops the newline, so it is put back to match TableOf's rows. Blank lines in
            // the block don't count, but any other text does.
            table += line + "\n";
        }
    }
    EXPECT_FALSE(inside) << name << " has no <!-- end -->";
    return tables;
}

TEST(ProtocolDocument, EveryTableIsTheCodesSequence)
{
    std::map<std::string, std::string> code;
    for (const Sequence& s : Sequences())
        code[s.name] = TableOf(s);
    code["types"] = TypeTable();
    // Only the variable's presence counts, so a value of 0 prints too. The output carries the
    // markers DocumentTables looks for and comes before the comparison, so it can be pasted into
    // the document even when the test fails.
    if (std::getenv("ZANDOR_PRINT_PROTOCOL"))
        for (const auto& [name, table] : code)
            std::printf("<!-- steps: %s -->\n%s<!-- end -->\n\n", name.c_str(), table.c_str());
    const auto doc = DocumentTables();
    for (const auto& [name, table] : code) {
        const auto it = doc.find(name);
        if (it == doc.end()) {
            ADD_FAILURE() << "docs/board-protocol.md has no table " << name << "; the code's:\n" << table;
            continue;
        }
        EXPECT_EQ(it->second, table) << "docs/board-protocol.md, table " << name;
    }
    // The reverse pass finds blocks whose name was dropped or changed in the code, which the loop
    // above cannot see.
    for (const auto& [name, table] : doc)
        EXPECT_EQ(code.count(name), 1u) << "docs/board-protocol.md has a table " << name << " the code does not send";
}

} // namespace
} // namespace zandor::test
