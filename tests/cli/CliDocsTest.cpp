// The option table of zandor-cli is the one source of its options: --help is
// made from it, and the man page, the README and the bash completion name
// the same options, values and chips (checked here). The completion is also
// run as bash runs it, with the words split at ':' and '='.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "chip/DevicePart.h"
#include "cli/CliOptionTable.h"
#include "cli/CliOptions.h"
#include "tests/cli/CliSupport.h"

using namespace zandor;
using namespace zandor::cli;

namespace {

std::string Source(const std::string& rel) { return zt::ReadText(std::string(ZANDOR_SOURCE_DIR) + "/" + rel); }

// Every name of every option: "--chip", "-p", ...
std::set<std::string> TableNames(bool withValueOnly)
{
    std::set<std::string> names;
    for (const auto& o : OptionTable()) {
        if (withValueOnly && !o.value)
            continue;
        names.insert(o.name);
        if (o.shortName)
            names.insert(std::string("-") + o.shortName);
    }
    return names;
}

std::set<std::string> Matches(const std::string& text, const std::string& pattern)
{
    std::set<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.insert((*it)[1].str());
    return found;
}

// The man page's option headings (the line after each .TP of OPTIONS),
// with roff's "\-" as "-".
std::vector<std::string> ManOptionHeadings()
{
    const std::string page = Source("cli/zandor-cli.1");
    const size_t from = page.find(".SH OPTIONS"), to = page.find("\n.SH ", from + 1);
    std::istringstream section(page.substr(from, to - from));
    std::vector<std::string> headings;
    int depth = 0;   // .RS nests the --port values
    bool next = false;
    for (std::string line; std::getline(section, line);) {
        if (line.rfind(".RS", 0) == 0)
            ++depth;
        else if (line.rfind(".RE", 0) == 0)
            --depth;
        else if (line.rfind(".TP", 0) == 0)
            next = depth == 0;
        else if (next) {
            headings.push_back(std::regex_replace(line, std::regex(R"(\\-)"), "-"));
            next = false;
        }
    }
    return headings;
}

// Runs the completion as bash would on `line` (the cursor at its end) and
// returns what it offers, one a line.
std::string Complete(const zt::Scratch& dir, const std::string& line)
{
    const std::string harness = dir.file("complete.sh");
    zt::WriteText(harness, R"(source /usr/share/bash-completion/bash_completion
source "$1"
compopt() { :; }
COMP_LINE=$2
COMP_POINT=${#COMP_LINE}
read -ra words <<< "$COMP_LINE"
[[ $COMP_LINE == *' ' ]] && words+=('')
# Bash splits a word at the ':' and '=' of COMP_WORDBREAKS as well.
COMP_WORDS=()
for w in "${words[@]}"; do
    part=
    for ((i = 0; i < ${#w}; i++)); do
        c=${w:i:1}
        if [[ $c == [:=] && $COMP_WORDBREAKS == *"$c"* ]]; then
            [[ -n $part ]] && COMP_WORDS+=("$part")
            COMP_WORDS+=("$c")
            part=
        else
            part+=$c
        fi
    done
    COMP_WORDS+=("$part")
done
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_zandor_cli zandor-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)");
    const std::string out = dir.file("offers.txt");
    const std::string command = "bash " + harness + " " + std::string(ZANDOR_SOURCE_DIR) +
                                "/data/bash-completion/zandor-cli '" + line + "' > " + out + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return zt::ReadText(out);
}

} // namespace

TEST(CliDocs, ManPageNamesTheOptionsOfTheTable)
{
    std::set<std::string> named;
    std::string all;
    for (const auto& h : ManOptionHeadings()) {
        for (const auto& n : Matches(h, R"((--?[a-zA-Z][a-z-]*))"))
            named.insert(n);
        all += h + "\n";
    }
    EXPECT_EQ(named, TableNames(false)) << all;
    // Each option's value, as the table names it.
    for (const auto& o : OptionTable()) {
        if (!o.value)
            continue;
        std::istringstream parts(std::regex_replace(o.value, std::regex(R"(\|)"), " "));
        for (std::string part; parts >> part;) {
            bool found = false;
            for (const auto& h : ManOptionHeadings())
                found = found || (h.find(o.name) != std::string::npos && h.find(part) != std::string::npos);
            EXPECT_TRUE(found) << o.name << " " << part;
        }
    }
}

TEST(CliDocs, CompletionAndReadmeNameTheOptionsOfTheTable)
{
    const std::string script = Source("data/bash-completion/zandor-cli");
    // The options offered after "-".
    std::smatch m;
    ASSERT_TRUE(std::regex_search(script, m, std::regex(R"(compgen -W '(--chip[^']*)')")));
    std::set<std::string> offered;
    std::istringstream words(m[1].str());
    for (std::string w; words >> w;)
        offered.insert(w);
    std::set<std::string> longNames;
    for (const auto& o : OptionTable())
        longNames.insert(o.name);
    EXPECT_EQ(offered, longNames);
    // The options whose value the command search steps over.
    std::set<std::string> skipped;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
        if (line.find("((i++))") != std::string::npos)
            for (const auto& n : Matches(line.substr(0, line.find(')')), R"((--?[a-zA-Z][a-z-]*)(?![=?a-z-]))"))
                skipped.insert(n);
    EXPECT_EQ(skipped, TableNames(true));
    // The values each option completes to, and the chip names.
    for (const auto& o : OptionTable()) {
        if (*o.choices) {
            EXPECT_NE(script.find(std::string("compgen -W '") + o.choices + "'"), std::string::npos) << o.name;
        }
    }
    std::string chips;
    for (const auto& p : kDeviceParts)
        chips += (chips.empty() ? "" : " ") + std::string(p.name);
    EXPECT_EQ(OptionOf(Opt::Chip).choices, chips);

    const std::string readme = Source("README.md");
    for (const auto& o : OptionTable())
        EXPECT_NE(readme.find(std::string("`") + o.name), std::string::npos) << "README lacks " << o.name;
}

TEST(CliDocs, CompletionOffersSimKeysValuesAndLockBitsByFamily)
{
    if (!std::ifstream("/usr/share/bash-completion/bash_completion"))
        GTEST_SKIP() << "bash-completion is not installed (scripts/install-deps.sh installs it)";
    zt::Scratch dir;
    struct Case {
        std::string line;
        std::string offers;
    };
    const std::vector<Case> cases{
        // Bash replaces the part after the last ':' or '=' only.
        {"zandor-cli --port sim:", "chip=\nfile=\ntime=\nprobe=\nlog=\nvcd=\nfault=\n"},
        {"zandor-cli --port sim:c", "chip=\n"},
        {"zandor-cli -P sim:time=v", "virtual\n"},
        {"zandor-cli -P sim:time=virtual,ch", "virtual,chip=\n"},
        {"zandor-cli --port=sim:chip=AT89C4", "AT89C4051\n"},
        {"zandor-cli -P sim:probe=", "bidi\nspp\nnopullup\n"},
        {"zandor-cli --port s", "sim\nsim:\n"},
        {"zandor-cli -p AT89C2051 lock ", "1\n2\n1,2\n"},
        {"zandor-cli --chip at89c51-5v lock 1,", "1,2\n1,3\n1,2,3\n"},
        {"zandor-cli --format ", "ihex\nsrec\nbin\n"},
        {"zandor-cli --no-v", "--no-verify\n"},
        {"zandor-cli -p AT89C2051 --port sim up", "update\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Complete(dir, c.line), c.offers) << c.line;
}
