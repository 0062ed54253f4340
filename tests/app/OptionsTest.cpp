#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "sim/PortBackends.h"

using namespace zandor;

TEST(Options, ParsedAndRefused)
{
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string port, trace, vcd;
    };
    const std::vector<Case> cases{
        {{}, true, "auto", "", ""},
        {{"--port", "sim:chip=AT89C4051,time=virtual"}, true, "sim:chip=AT89C4051,time=virtual", "", ""},
        {{"--port=parport0", "--trace", "/tmp/t", "--vcd=/tmp/v"}, true, "parport0", "/tmp/t", "/tmp/v"},
        {{"--port"}, false, "", "", ""},
        {{"--bogus"}, false, "", "", ""},
        {{"file.hex"}, false, "", "", ""},
    };
    for (const auto& c : cases) {
        AppOptions o;
        std::string err;
        EXPECT_EQ(ParseAppOptions(c.args, o, &err), c.ok) << (c.args.empty() ? "" : c.args[0]);
        if (c.ok) {
            EXPECT_EQ(o.port, c.port);
            EXPECT_EQ(o.trace, c.trace);
            EXPECT_EQ(o.vcd, c.vcd);
        } else {
            EXPECT_FALSE(err.empty());
        }
    }
}

TEST(Options, ProgramsAnswerWithoutADisplay)
{
    for (const char* program : {"zandor", "zandor2"}) {
        const std::string bin = std::string(ZANDOR_BIN_DIR) + "/" + program;
        EXPECT_EQ(std::system(("env -u DISPLAY " + bin + " --version >/dev/null").c_str()), 0) << program;
        EXPECT_EQ(std::system(("env -u DISPLAY " + bin + " --help >/dev/null").c_str()), 0) << program;
        const int rc = std::system(("QT_QPA_PLATFORM=offscreen " + bin + " --frobnicate 2>/dev/null").c_str());
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 2) << program;
        const int bad = std::system(("QT_QPA_PLATFORM=offscreen " + bin + " --port sim:chip=Z80 2>/dev/null").c_str());
        EXPECT_TRUE(WIFEXITED(bad) && WEXITSTATUS(bad) == 2) << program;
    }
}

TEST(Options, HelpNamesEveryPortBackendAndSimulatorKey)
{
    const std::string help = AppUsage("zandor");
    for (const auto& b : PortBackends())
        EXPECT_NE(help.find(b.spec), std::string::npos) << b.spec;
    for (const auto& k : SimKeys())
        EXPECT_NE(help.find(std::string(k.key) + "="), std::string::npos) << k.key;
    EXPECT_NE(help.find("runs on the simulated board"), std::string::npos);
}
