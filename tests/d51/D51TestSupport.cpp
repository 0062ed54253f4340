#include "D51TestSupport.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace d51test {

std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

RunResult runIn(const fs::path& dir, const std::string& commandLine) {
    const fs::path outFile = dir.parent_path() / "stdout.txt";
    const fs::path errFile = dir.parent_path() / "stderr.txt";
    const std::string command = "cd " + quote(dir.string()) + " && " + commandLine + " </dev/null >" +
                                quote(outFile.string()) + " 2>" + quote(errFile.string());
    const int status = std::system(command.c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    result.out = readText(outFile);
    result.err = readText(errFile);
    return result;
}

RunResult runD51(const fs::path& dir, const std::vector<std::string>& arguments) {
    std::string commandLine = quote(std::string(ZANDOR_BIN_DIR) + "/d51.exe");
    for (const std::string& argument : arguments) commandLine += " " + quote(argument);
    return runIn(dir, commandLine);
}

bool toolAvailable(const std::string& tool) {
    return std::system(("command -v " + quote(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string makeHex(const std::map<std::uint32_t, std::vector<std::uint8_t>>& blocks) {
    std::string text;
    for (const auto& [address, bytes] : blocks) {
        for (std::size_t i = 0; i < bytes.size(); i += 16) {
            const std::size_t n = std::min<std::size_t>(16, bytes.size() - i);
            text += ztest::HexRecord(0x00, static_cast<std::uint16_t>(address + i),
                                     std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(i),
                                                               bytes.begin() + static_cast<long>(i + n)))
                    + "\n";
        }
    }
    return text + ":00000001FF\n";
}

ByteMap readHexBytes(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    ByteMap bytes;
    std::uint32_t base = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] != ':' || line.size() < 11 || line.size() % 2 == 0) {
            throw std::runtime_error("bad record in " + path.string() + ": " + line);
        }
        std::vector<std::uint8_t> record;
        for (std::size_t i = 1; i < line.size(); i += 2) {
            record.push_back(static_cast<std::uint8_t>(std::stoul(line.substr(i, 2), nullptr, 16)));
        }
        const std::uint32_t address = base + (static_cast<std::uint32_t>(record[1]) << 8 | record[2]);
        switch (record[3]) {
        case 0x00:
            for (std::size_t i = 0; i < record[0]; ++i) bytes[address + static_cast<std::uint32_t>(i)] = record[4 + i];
            break;
        case 0x01:
            return bytes;
        case 0x02:
            base = (static_cast<std::uint32_t>(record[4]) << 8 | record[5]) << 4;
            break;
        case 0x04:
            base = (static_cast<std::uint32_t>(record[4]) << 8 | record[5]) << 16;
            break;
        default:
            break;
        }
    }
    return bytes;
}

std::string assembleWithAs31(const fs::path& dir, const std::string& name) {
    const RunResult result = runIn(dir, "as31 " + quote(name + ".asm"));
    if (result.exitCode == 0 && fs::exists(dir / (name + ".hex"))) return {};
    return "as31 failed on " + name + ".asm (exit " + std::to_string(result.exitCode) + "):\n" + result.out + result.err;
}

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Reads "AAAA: xx xx ..." from the comment; the bytes are single-space
// separated, so the text column after two spaces is never taken for bytes.
void readByteComment(const std::string& comment, ListingLine& line) {
    if (comment.size() < 5 || comment[4] != ':') return;
    for (int i = 0; i < 4; ++i) {
        if (!isHexDigit(comment[static_cast<std::size_t>(i)])) return;
    }
    line.hasAddress = true;
    line.address = static_cast<std::uint32_t>(std::stoul(comment.substr(0, 4), nullptr, 16));
    for (std::size_t i = 5;
         i + 2 < comment.size() && comment[i] == ' ' && isHexDigit(comment[i + 1]) && isHexDigit(comment[i + 2]);
         i += 3) {
        line.bytes.push_back(static_cast<std::uint8_t>(std::stoul(comment.substr(i + 1, 2), nullptr, 16)));
    }
}

}  // namespace

std::vector<ListingLine> parseListing(const std::string& listing) {
    std::vector<ListingLine> lines;
    std::istringstream in(listing);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == ';') continue;
        ListingLine line;
        line.text = text;
        const std::size_t semicolon = text.find(';');
        std::istringstream code(text.substr(0, semicolon));
        if (text[0] != ' ') {
            code >> line.label;
            if (!line.label.empty() && line.label.back() == ':') line.label.pop_back();
        }
        code >> line.mnemonic >> line.operands;
        if (line.mnemonic.empty()) continue;
        if (semicolon != std::string::npos) {
            std::size_t start = text.find_first_not_of(' ', semicolon + 1);
            if (start != std::string::npos) readByteComment(text.substr(start), line);
        }
        lines.push_back(line);
    }
    return lines;
}

const ListingLine* lineAt(const std::vector<ListingLine>& lines, std::uint32_t address) {
    for (const ListingLine& line : lines) {
        if (line.hasAddress && line.address == address) return &line;
    }
    return nullptr;
}

std::string roundTrip(const fs::path& dir, const std::string& name, bool ignoreLastByte) {
    const RunResult run = runD51(dir, {name});
    if (run.exitCode != 0) return "d51.exe failed: " + run.err;
    const std::string again = name + "_again";
    fs::copy_file(dir / (name + ".d51"), dir / (again + ".asm"), fs::copy_options::overwrite_existing);
    if (std::string problem = assembleWithAs31(dir, again); !problem.empty()) return problem;

    ByteMap original = readHexBytes(dir / (name + ".hex"));
    ByteMap rebuilt = readHexBytes(dir / (again + ".hex"));
    if (ignoreLastByte) original.erase(0xFFFF);
    std::size_t erased = 0;
    for (const auto& [address, value] : original) {
        auto found = rebuilt.find(address);
        char text[96];
        if (found == rebuilt.end() && value == 0xFF) {
            ++erased;  // erased flash, left out: a chip reads FFH there
            continue;
        }
        if (found == rebuilt.end()) {
            std::snprintf(text, sizeof text, "byte %04X (%02X) missing after the round trip", address, value);
            return text;
        }
        if (found->second != value) {
            std::snprintf(text, sizeof text, "byte %04X was %02X, round trip gave %02X", address, value, found->second);
            return text;
        }
    }
    if (rebuilt.size() + erased != original.size()) {
        return "round trip gave " + std::to_string(rebuilt.size()) + " bytes instead of " + std::to_string(original.size());
    }
    return {};
}

}  // namespace d51test
