/*
 * Turns a failure record into KEY=VALUE text and writes it out; each value passes through the
 * escaping on its way into a line.
 */
#include "FailureRecord.h"

#include <fstream>

#include "base/Hex.h"

namespace d51 {
namespace {

std::string escaped(const std::string& value) {
    std::string text;
    for (const char c : value) {
        // Unsigned, so bytes from 80H up are not taken for negative and pass unchanged; a line
        // feed becomes %0A and "50%" becomes "50%25".
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '%') {
            text += '%';
            text += zandor::UpperHex(u, 2);
        } else {
            text += c;
        }
    }
    return text;
}

void add(std::string& text, const char* key, const std::string& value) {
    if (!value.empty()) text += std::string(key) + "=" + escaped(value) + "\n";
}

}  // namespace

std::string recordText(const FailureRecord& record) {
    std::string text;
    add(text, "kind", record.kind);
    add(text, "file", record.file);
    // Zero becomes an empty value, which add() drops.
    add(text, "line", record.line == 0 ? "" : std::to_string(record.line));
    add(text, "column", record.column == 0 ? "" : std::to_string(record.column));
    add(text, "found", record.found);
    add(text, "problem", record.problem);
    return text;
}

bool writeRecord(const std::filesystem::path& path, const FailureRecord& record) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << recordText(record);
    // Flushing first makes late write errors count; a failed open also ends here as false.
    return static_cast<bool>(out.flush());
}

}  // namespace d51
