// The kinds --json gives each failure, as the README and the man page list
// them: made from the one table (base/Failure.cpp), area by area with the
// exit status each gives, so a kind added or renamed shows here first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/Failure.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zandor;

const char* AreaName(FailureArea area)
{
    switch (area) {
    case FailureArea::Usage: return "Usage";
    case FailureArea::File: return "File";
    case FailureArea::Image: return "Image";
    case FailureArea::Port: return "Port";
    case FailureArea::Chip: return "Chip";
    case FailureArea::Output: return "Output";
    case FailureArea::Disassembler: return "Disassembler";
    case FailureArea::Program: return "Program";
    }
    return "";
}

// One line for each area and exit status, its kinds in the enumeration's order:
// "File, 2: `file-uncreatable`, ..." (`quote` around each name, `dash` for
// each '-' of a name).
std::vector<std::string> KindLines(const std::string& quote, const std::string& dash, const std::string& sep)
{
    std::vector<std::pair<std::string, std::string>> lines;   // (area and status, names)
    for (int k = 0; k <= static_cast<int>(FailureKind::Internal); ++k) {
        const auto kind = static_cast<FailureKind>(k);
        const std::string head = std::string(AreaName(AreaOf(kind))) + sep + std::to_string(ExitStatusOf(kind)) + ": ";
        std::string name;
        for (char c : KindName(kind))
            name += c == '-' ? dash : std::string(1, c);
        auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == head; });
        if (line == lines.end())
            line = lines.insert(lines.end(), {head, ""});
        line->second += (line->second.empty() ? "" : ", ") + quote + name + quote;
    }
    std::vector<std::string> out;
    for (const auto& [head, names] : lines)
        out.push_back(head + names);
    return out;
}

void ExpectLines(const std::string& file, const std::vector<std::string>& lines, const std::string& prefix)
{
    const std::string text = zt::ReadText(std::string(ZANDOR_SOURCE_DIR) + "/" + file);
    std::string all;
    for (const std::string& line : lines)
        all += prefix + line + "\n";
    std::string missing;
    for (const std::string& line : lines)
        if (!zt::HasLine(text, prefix + line))
            missing += prefix + line + "\n";
    EXPECT_EQ(missing, "") << file << " lacks these lines; the whole list is:\n" << all;
}

} // namespace

TEST(CliDocs, ListTheFailureKindsOfTheTable)
{
    ExpectLines("README.md", KindLines("`", "-", ", "), "- ");
    ExpectLines("cli/zandor-cli.1", KindLines("", "\\-", ", "), ".br\n");
}
