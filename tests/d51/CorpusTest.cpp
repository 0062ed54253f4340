// Real programs against the compiler's and the assembler's own listings:
// sdcc programs with switches, function-pointer tables, __code tables and
// strings, callbacks kept in variables, passed, returned and in tables of
// key and handler, handlers in external RAM whose initial values the
// start-up code copies from code memory, a handler variable that sdcc
// calls by pushing it and returning into it (built with each memory model
// and optimisation that changes where the variable lives or how it is
// called), and hand-written as31 assembly with the usual computed jumps.
// sdcc's .rst (and as31's .lst) say which bytes are instructions and which
// are data; the disassembly must trace at least 95% of the instruction
// bytes, never take a data byte for code, and re-assemble byte-exact. A
// read-out of the same program from a 4 KB chip (FFH wherever the program
// has no byte) must give the same instructions, with no erased flash
// listed as code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>

#include "D51TestSupport.h"

namespace d51test {
namespace {

const fs::path kFixtures = fs::path(ZANDOR_FIXTURES) / "d51";
constexpr std::uint32_t kChipSize = 0x1000;

struct Truth {
    std::set<std::uint32_t> code;
    std::set<std::uint32_t> data;
};

bool isHexText(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// sdcc's .rst: "      00009E E5 09            [12]  389 	mov	a,_key". A
// cycle count in brackets marks an instruction; .db/.byte/.ascii lines have
// none. Long .ascii lines go on in lines of bytes without an address.
Truth readRst(const fs::path& path) {
    Truth truth;
    std::ifstream in(path);
    std::string line;
    std::uint32_t next = 0;
    bool lastWasCode = false;
    const std::regex statement(R"(^\s{6}([0-9A-F]{6})((?: [0-9A-F]{2})+)\s*(\[)?)");
    const std::regex more(R"(^\s{13}((?: [0-9A-F]{2})+)\s*$)");
    std::smatch m;
    while (std::getline(in, line)) {
        std::uint32_t address = 0;
        std::string bytes;
        if (std::regex_search(line, m, statement)) {
            address = static_cast<std::uint32_t>(std::stoul(m[1].str(), nullptr, 16));
            bytes = m[2].str();
            lastWasCode = m[3].matched;
        } else if (std::regex_search(line, m, more) && next != 0) {
            address = next;
            bytes = m[1].str();
        } else {
            continue;
        }
        const std::size_t count = bytes.size() / 3;
        for (std::size_t i = 0; i < count; ++i) (lastWasCode ? truth.code : truth.data).insert(address + static_cast<std::uint32_t>(i));
        next = address + static_cast<std::uint32_t>(count);
    }
    return truth;
}

// as31's .lst: "0040: 75 81 60     start:  mov sp, #60h"; up to four bytes a
// line, the rest on lines of their own, the source after the last bytes.
// Data is what .db and .dw produce.
Truth readAs31List(const fs::path& path) {
    Truth truth;
    std::ifstream in(path);
    std::string line;
    std::vector<std::uint32_t> pending;  // bytes of the statement being read
    std::uint32_t next = 0;
    const auto finish = [&](const std::string& source) {
        std::string lower = source;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t semicolon = lower.find(';');
        if (semicolon != std::string::npos) lower.erase(semicolon);
        const bool data = lower.find(".db") != std::string::npos || lower.find(".dw") != std::string::npos;
        for (std::uint32_t a : pending) (data ? truth.data : truth.code).insert(a);
        pending.clear();
    };
    while (std::getline(in, line)) {
        if (line.size() < 6) continue;
        std::string head = line.substr(0, 6);
        std::uint32_t address = next;
        if (head[4] == ':' && isHexText(head.substr(0, 4))) {
            address = static_cast<std::uint32_t>(std::stoul(head.substr(0, 4), nullptr, 16));
        } else if (head != "      ") {
            continue;
        }
        std::istringstream bytes(line.size() > 6 ? line.substr(6, 13) : "");
        std::string byte;
        std::uint32_t count = 0;
        while (bytes >> byte) {
            if (byte.size() != 2 || !isHexText(byte)) break;
            pending.push_back(address + count++);
        }
        next = address + count;
        const std::string source = line.size() > 19 ? line.substr(19) : "";
        if (source.find_first_not_of(' ') != std::string::npos || (count > 0 && count < 4)) finish(source);
    }
    return truth;
}

// Instruction lines of a listing: address -> the line's code part.
std::map<std::uint32_t, std::string> instructions(const std::string& listing) {
    std::map<std::uint32_t, std::string> found;
    for (const ListingLine& line : parseListing(listing)) {
        if (!line.hasAddress || line.mnemonic == ".DB" || line.mnemonic == ".EQU") continue;
        found[line.address] = line.text.substr(0, line.text.find(';'));
    }
    return found;
}

std::set<std::uint32_t> codeBytes(const std::string& listing) {
    std::set<std::uint32_t> bytes;
    for (const ListingLine& line : parseListing(listing)) {
        if (!line.hasAddress || line.mnemonic == ".DB" || line.mnemonic == ".EQU") continue;
        for (std::size_t i = 0; i < line.bytes.size(); ++i) bytes.insert(line.address + static_cast<std::uint32_t>(i));
    }
    return bytes;
}

struct Program {
    const char* source;        // in the fixtures
    const char* options = "";  // sdcc's, for a C program
    friend void PrintTo(const Program& p, std::ostream* os) { *os << p.source << " " << p.options; }
};

class D51Corpus : public ::testing::TestWithParam<Program> {};

TEST_P(D51Corpus, TracesTheCodeAndOnlyTheCode) {
    D51_REQUIRE_TOOL("as31");
    const std::string source = GetParam().source;
    const bool isC = fs::path(source).extension() == ".c";
    if (isC) {
        D51_REQUIRE_TOOL("sdcc");
    }
    const std::string name = fs::path(source).stem().string();
    ScratchDir dir;
    fs::copy_file(kFixtures / source, dir / source);

    Truth truth;
    if (isC) {
        const RunResult built = runIn(dir.path(), "sdcc -mmcs51 " + std::string(GetParam().options) + " " + quote(source));
        ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
        fs::copy_file(dir / (name + ".ihx"), dir / (name + ".hex"));
        truth = readRst(dir / (name + ".rst"));
    } else {
        const RunResult built = runIn(dir.path(), "as31 -l " + quote(source));
        ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
        truth = readAs31List(dir / (name + ".lst"));
    }
    ASSERT_GT(truth.code.size(), 150u) << "the compiler's listing was not understood";
    ASSERT_GE(truth.data.size(), 4u) << "the compiler's listing was not understood";

    ASSERT_EQ(roundTrip(dir.path(), name), "");
    const std::string listing = readText(dir / (name + ".d51"));
    const std::set<std::uint32_t> traced = codeBytes(listing);

    std::size_t found = 0;
    std::vector<std::uint32_t> missed;
    for (std::uint32_t address : truth.code) {
        if (traced.count(address)) {
            ++found;
        } else {
            missed.push_back(address);
        }
    }
    const double coverage = 100.0 * static_cast<double>(found) / static_cast<double>(truth.code.size());
    std::cout << "[ coverage ] " << source << (*GetParam().options ? " " : "") << GetParam().options << ": " << found << " of " << truth.code.size()
              << " instruction bytes traced (" << coverage << "%), " << truth.data.size() << " data bytes\n";
    RecordProperty("coverage_percent", std::to_string(coverage));
    EXPECT_GE(coverage, 95.0) << "first missed byte: " << (missed.empty() ? 0 : missed[0]) << "\n" << listing;
    for (std::uint32_t address : truth.data) {
        EXPECT_EQ(traced.count(address), 0u) << "data byte " << address << " listed as code\n" << listing;
    }

    // The same program read back from a 4 KB chip.
    ByteMap bytes = readHexBytes(dir / (name + ".hex"));
    std::map<std::uint32_t, std::vector<std::uint8_t>> chip{{0, std::vector<std::uint8_t>(kChipSize, 0xFF)}};
    for (const auto& [address, value] : bytes) chip[0].at(address) = value;
    writeText(dir / "chip.hex", makeHex(chip));
    ASSERT_EQ(roundTrip(dir.path(), "chip"), "");
    const std::string readOut = readText(dir / "chip.d51");
    EXPECT_EQ(instructions(readOut), instructions(listing)) << readOut;
    EXPECT_NE(readOut.find("bytes of FFH, erased flash, left out"), std::string::npos) << readOut;
}

INSTANTIATE_TEST_SUITE_P(Programs, D51Corpus,
                         ::testing::Values(Program{"state_machine.c"}, Program{"keypad.c"}, Program{"dispatch.c"},
                                           Program{"sdcc_demo.c"}, Program{"callbacks.c"}, Program{"serial_commands.c"},
                                           Program{"idioms.asm"}, Program{"pointer_dispatch.c", "--opt-code-speed"},
                                           Program{"pointer_dispatch.c", "--opt-code-size"},
                                           Program{"pointer_dispatch.c", "--model-medium"},
                                           Program{"pointer_dispatch.c", "--model-large --stack-auto"}),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             std::string name = fs::path(info.param.source).stem().string();
                             name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                             // pointerdispatch_modellarge_stackauto for --model-large --stack-auto
                             if (*info.param.options) name += '_';
                             for (const char* c = info.param.options; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                                 if (*c == ' ') name += '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace d51test
