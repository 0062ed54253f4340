#include "Control.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "Names.h"
#include "Opcodes.h"

namespace d51 {
namespace {

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// "0100", "0100H", "0x0100" (any case) -> 0100H; nothing for anything else
// or for an address past FFFFH.
std::optional<std::uint16_t> parseAddress(std::string text) {
    text = upper(text);
    if (text.size() > 2 && text[0] == '0' && text[1] == 'X') text.erase(0, 2);
    else if (text.size() > 1 && text.back() == 'H') text.pop_back();
    if (text.empty() || text.size() > 8) return std::nullopt;
    unsigned long value = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 16 + static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10);
    }
    if (value > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

const std::set<std::string>& reservedWords() {
    static const std::set<std::string> words = [] {
        std::set<std::string> set = {"A", "AB", "C", "DPTR", "PC", "R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7",
                                     "AR0", "AR1", "AR2", "AR3", "AR4", "AR5", "AR6", "AR7", "DB", "DW", "EQU", "ORG",
                                     "END", "BYTE", "WORD", "SKIP", "FLAG", "HIGH", "LOW"};
        for (unsigned opcode = 0; opcode < 256; ++opcode) set.insert(opcodeInfo(static_cast<std::uint8_t>(opcode)).mnemonic);
        set.insert("JMP");
        set.insert("CALL");
        for (unsigned address = 0x80; address < 0x100; ++address) {
            const std::string direct = directName(static_cast<std::uint8_t>(address));
            if (!direct.empty() && !std::isdigit(static_cast<unsigned char>(direct[0]))) set.insert(direct);
            const std::string bit = bitName(static_cast<std::uint8_t>(address));
            if (!bit.empty() && !std::isdigit(static_cast<unsigned char>(bit[0])) && bit.find('.') == std::string::npos) {
                set.insert(bit);
            }
        }
        return set;
    }();
    return words;
}

}  // namespace

bool isUsableLabel(const std::string& name) {
    if (name.empty() || name.size() > 31) return false;
    if (std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    const std::string big = upper(name);
    if (reservedWords().count(big)) return false;
    // L0123 and D0123 are the names the listing makes up itself.
    if (big.size() == 5 && (big[0] == 'L' || big[0] == 'D') &&
        std::all_of(big.begin() + 1, big.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
        return false;
    }
    return true;
}

Control readControl(std::string_view text) {
    Control control;
    std::map<std::string, std::pair<std::uint16_t, unsigned>> nameLines;  // upper-case name -> address, line
    std::map<std::uint16_t, unsigned> labelLines;
    unsigned lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;
        const auto fail = [lineNumber](const std::string& what) {
            throw ControlError(lineNumber, what);
        };
        if (const std::size_t semicolon = line.find(';'); semicolon != std::string::npos) line.erase(semicolon);
        std::vector<std::string> words;
        std::string word;
        for (char c : line) {
            if (c == ' ' || c == '\t' || c == '\r') {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty()) words.push_back(word);
        if (words.empty()) continue;

        const std::string directive = upper(words[0]);
        const auto address = [&](const std::string& given) {
            const std::optional<std::uint16_t> value = parseAddress(given);
            if (!value) fail("'" + given + "' is not an address from 0000 to FFFF (hex)");
            return *value;
        };
        const auto name = [&](const std::string& given, std::uint16_t at) {
            if (!isUsableLabel(given)) {
                fail("'" + given + "' cannot be a label: use letters, digits and _, start with a letter, "
                     "and avoid register, SFR and instruction names");
            }
            const std::string key = upper(given);
            if (auto found = nameLines.find(key); found != nameLines.end() && found->second.first != at) {
                fail("the name " + given + " is already given to " + messageAddress(found->second.first) + " on line " +
                     std::to_string(found->second.second));
            }
            if (auto found = control.names.find(at); found != control.names.end() && upper(found->second) != key) {
                fail(messageAddress(at) + " is already named " + found->second + " on line " + std::to_string(labelLines[at]));
            }
            nameLines[key] = {at, lineNumber};
            labelLines.emplace(at, lineNumber);
            control.names[at] = given;
        };

        if (directive == "ENTRY") {
            if (words.size() < 2 || words.size() > 3) fail("entry takes an address and an optional name");
            const std::uint16_t at = address(words[1]);
            if (words.size() == 3) name(words[2], at);
            control.entries.push_back({at, lineNumber});
        } else if (directive == "DATA") {
            std::string first = words.size() > 1 ? words[1] : "";
            std::string last;
            if (words.size() == 2 && first.find('-') != std::string::npos) {
                last = first.substr(first.find('-') + 1);
                first.erase(first.find('-'));
            } else if (words.size() == 3) {
                last = words[2];
            } else if (words.size() == 2) {
                last = first;
            } else {
                fail("data takes an address or a range such as 0300-03FF");
            }
            const std::uint16_t from = address(first);
            const std::uint16_t to = address(last);
            if (to < from) fail("the range " + messageAddress(from) + "-" + messageAddress(to) + " ends before it starts");
            control.data.push_back({from, to, lineNumber});
        } else if (directive == "LABEL") {
            if (words.size() != 3) fail("label takes an address and a name");
            name(words[2], address(words[1]));
        } else {
            fail("unknown directive '" + words[0] + "' (known: entry, data, label)");
        }
    }
    for (const Control::Entry& entry : control.entries) {
        for (const Control::Range& range : control.data) {
            if (entry.address >= range.first && entry.address <= range.last) {
                throw ControlError(entry.line, "the entry " + messageAddress(entry.address) +
                                   " lies in the data range " + messageAddress(range.first) + "-" + messageAddress(range.last) +
                                   " of line " + std::to_string(range.line));
            }
        }
    }
    return control;
}

}  // namespace d51
