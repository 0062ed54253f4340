// The table of port backends is the one source of what --port takes: both
// programs' --help, the README and the man pages name every backend and
// every option of the simulated board, and the parser takes every option.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "cli/CliOptions.h"
#include "backends/PortBackends.h"
#include "port/FtdiOptions.h"
#include "words/FailureWords.h"
#include "sim/SimOptions.h"

using namespace zandor;

namespace {

std::string ReadSource(const std::string& rel)
{
    std::ifstream f(std::string(ZANDOR_SOURCE_DIR) + "/" + rel);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A value each key takes, to feed the parser.
std::string Sample(const std::string& key)
{
    if (key == "chip")
        return "AT89C4051";
    if (key == "time")
        return "virtual";
    if (key == "probe")
        return "spp";
    if (key == "fault")
        return "nochip";
    return "/tmp/x";
}

// Man page markup without its font changes: "\\fBftdi\\fR[\\fB:" is "ftdi[:".
std::string Plain(std::string line)
{
    if (line.rfind(".B ", 0) == 0 || line.rfind(".I ", 0) == 0)
        line = line.substr(3);
    return std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
}

// The forms a man page lists under --port: the tags of the first level of
// the indented list that follows the option.
std::vector<std::string> ManPageForms(const std::string& page)
{
    std::vector<std::string> forms;
    const size_t option = page.find(".BI \\-\\-port \" SPEC\"");
    if (option == std::string::npos)
        return forms;
    std::istringstream in(page.substr(option));
    std::string line, before;
    int depth = 0;
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (line == ".RS")
            ++depth;
        else if (line == ".RE" && --depth == 0)
            break;
        else if (depth == 1 && before == ".TP")
            forms.push_back(Plain(line));
        before = line;
    }
    return forms;
}

// The first column of the README's table of --port forms.
std::vector<std::string> ReadmeForms(const std::string& readme)
{
    std::vector<std::string> forms;
    const size_t table = readme.find("`--port` takes one of:");
    if (table == std::string::npos)
        return forms;
    std::istringstream in(readme.substr(table));
    std::string line;
    std::getline(in, line);
    std::getline(in, line);   // the blank line before the table
    const std::regex row(R"(^\| `([^`]+)` \|)");
    while (std::getline(in, line) && !line.empty()) {
        std::smatch m;
        if (std::regex_search(line, m, row))
            forms.push_back(m[1]);
    }
    return forms;
}

std::vector<std::string> TableForms()
{
    std::vector<std::string> forms;
    for (const auto& b : PortBackends())
        forms.push_back(b.spec);
    return forms;
}

const PortBackend* BackendOf(const std::string& spec)
{
    for (const auto& b : PortBackends())
        if (b.matches(spec))
            return &b;
    return nullptr;
}

} // namespace

// Each text that lists the forms --port takes lists those of the table of
// backends, no more and no fewer, in its order.
TEST(PortDocs, EveryListOfFormsIsTheTableOfBackends)
{
    EXPECT_EQ(ReadmeForms(ReadSource("README.md")), TableForms()) << "README.md";
    EXPECT_EQ(ManPageForms(ReadSource("cli/zandor-cli.1")), TableForms()) << "cli/zandor-cli.1";
    EXPECT_EQ(ManPageForms(ReadSource("data/man/zandor.1")), TableForms()) << "data/man/zandor.1";
}

// Every --port value the texts give as an example goes to a backend of the
// table, and the simulated board's and the adapter's take its options.
TEST(PortDocs, EveryExampleOpensThroughTheTable)
{
    const std::regex example(R"(-\\?-port[ =]([A-Za-z0-9_/:=,.\-]+))");
    int seen = 0;
    for (const char* file : {"README.md", "cli/zandor-cli.1", "data/man/zandor.1"}) {
        const std::string text = ReadSource(file);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), example); it != std::sregex_iterator(); ++it) {
            std::string spec = (*it)[1];
            while (!spec.empty() && (spec.back() == '.' || spec.back() == ':' || spec.back() == ','))
                spec.pop_back();
            if (spec.empty() || spec == "SPEC" || spec.find("KEY=VALUE") != std::string::npos)
                continue;   // the placeholder, not an example
            SCOPED_TRACE(std::string(file) + ": --port " + spec);
            ++seen;
            const PortBackend* b = BackendOf(spec);
            ASSERT_NE(b, nullptr);
            if (std::string(b->spec).rfind("sim", 0) == 0) {
                sim::SimOptions o;
                EXPECT_FALSE(sim::ParseSimOptions(spec.size() > 4 ? spec.substr(4) : "", &o)) << spec;
            } else if (std::string(b->spec).rfind("ftdi", 0) == 0) {
                FtdiOptions o;
                EXPECT_FALSE(ParseFtdiOptions(spec.size() > 5 ? spec.substr(5) : "", &o)) << spec;
            }
        }
    }
    EXPECT_GT(seen, 5);
}

TEST(PortDocs, EveryTextNamesEveryBackendAndKey)
{
    const std::vector<std::pair<std::string, std::string>> texts{
        {"zandor-cli --help", cli::CliUsage()},
        {"README.md", ReadSource("README.md")},
        {"cli/zandor-cli.1", ReadSource("cli/zandor-cli.1")},
        {"data/man/zandor.1", ReadSource("data/man/zandor.1")},
    };
    for (const auto& [name, text] : texts) {
        ASSERT_FALSE(text.empty()) << name;
        for (const auto& k : SimKeys())
            EXPECT_NE(text.find(std::string(k.key) + "="), std::string::npos) << name << " lacks " << k.key << "=";
        for (const auto& k : FtdiKeys())
            EXPECT_NE(text.find(std::string(k.key) + (*k.values ? "=" : "")), std::string::npos)
                << name << " lacks the adapter's " << k.key;
    }
    // The shell completion offers every key.
    const std::string completion = ReadSource("data/bash-completion/zandor-cli");
    for (const auto& k : SimKeys())
        EXPECT_NE(completion.find("sim:" + std::string(k.key) + "="), std::string::npos) << k.key;
    for (const auto& k : FtdiKeys())
        EXPECT_NE(completion.find("ftdi:" + std::string(k.key) + (*k.values ? "=" : "")), std::string::npos) << k.key;

    // The help lists the backends in the table's order.
    const std::string help = PortHelp("note");
    size_t at = 0;
    for (const auto& b : PortBackends()) {
        const size_t found = help.find(std::string("    ") + b.spec, at);
        EXPECT_NE(found, std::string::npos) << b.spec;
        at = found;
    }
}

TEST(PortDocs, TheParserTakesEveryKeyOfTheTable)
{
    for (const auto& k : SimKeys()) {
        sim::SimOptions o;
        EXPECT_FALSE(sim::ParseSimOptions(std::string(k.key) + "=" + Sample(k.key), &o)) << k.key;
    }
    sim::SimOptions o;
    const std::optional<Failure> failure = sim::ParseSimOptions("colour=red", &o);
    ASSERT_TRUE(failure);
    const std::string error = FailureText(*failure, FaultReader::Cli);
    EXPECT_NE(error.find(SimKeyNames()), std::string::npos) << error;
}

TEST(PortDocs, EachSpecGoesToItsBackend)
{
    auto backendOf = [](const std::string& spec) -> std::string {
        for (const auto& b : PortBackends())
            if (b.matches(spec))
                return b.spec;
        return "";
    };
    EXPECT_EQ(backendOf("auto"), "auto");
    EXPECT_EQ(backendOf("parport0"), "NAME");
    EXPECT_EQ(backendOf("/dev/parport1"), "NAME");
    EXPECT_EQ(backendOf("sim"), "sim[:KEY=VALUE,...]");
    EXPECT_EQ(backendOf("sim:chip=AT89C2051"), "sim[:KEY=VALUE,...]");
    EXPECT_EQ(backendOf("simulator"), "NAME");
    EXPECT_EQ(backendOf("ftdi"), "ftdi[:KEY=VALUE,...]");
    EXPECT_EQ(backendOf("ftdi:sim,chip=AT89C4051"), "ftdi[:KEY=VALUE,...]");
    EXPECT_EQ(backendOf("ftdix"), "NAME");   // only "sim" and "sim:..." are the simulated board
    EXPECT_EQ(backendOf(""), "");
}
