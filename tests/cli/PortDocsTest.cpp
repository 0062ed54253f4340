// The table of port backends is the one source of what --port takes: both
// programs' --help, the README and the man pages name every backend and
// every option of the simulated board, and the parser takes every option.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/CliOptions.h"
#include "backends/PortBackends.h"
#include "port/FtdiOptions.h"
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

} // namespace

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
        for (const char* word : {"auto", "NAME", "parport0", "sim", "ftdi"})
            EXPECT_NE(text.find(word), std::string::npos) << name << " lacks " << word;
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
        std::string error;
        EXPECT_TRUE(sim::ParseSimOptions(std::string(k.key) + "=" + Sample(k.key), &o, &error)) << k.key << ": " << error;
    }
    sim::SimOptions o;
    std::string error;
    EXPECT_FALSE(sim::ParseSimOptions("colour=red", &o, &error));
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
