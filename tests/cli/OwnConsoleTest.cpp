// zandor-cli double-clicked in Explorer: alone on a console window that
// closes when it ends. Without arguments it shows the help and holds it on
// the screen until a key is pressed; from a command prompt, and with any
// argument, it runs as always. (The Windows side of "alone" is tested under
// Wine, tests/wine/ConsoleUnderWineTest.cpp.)
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliMain.h"
#include "cli/CliOptions.h"

namespace {

std::string ReadBack(std::FILE* f)
{
    std::fflush(f);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

struct Outcome {
    int status = -1;
    std::string out, err;
    int keysWaited = 0;
    std::string outWhenWaiting;   // what the console showed while the program waited
};

Outcome RunWith(const std::vector<std::string>& args, bool alone)
{
    Outcome r;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    zandor::cli::CliEnvironment env;
    env.out = out;
    env.err = err;
    env.aloneOnOwnConsole = alone;
    env.waitForKey = [&] {
        ++r.keysWaited;
        r.outWhenWaiting = ReadBack(out);
        std::fseek(out, 0, SEEK_END);
    };
    r.status = zandor::cli::RunCli(args, env);
    r.out = ReadBack(out);
    r.err = ReadBack(err);
    std::fclose(out);
    std::fclose(err);
    return r;
}

} // namespace

TEST(CliOnItsOwnConsole, ADoubleClickShowsTheHelpUntilAKeyIsPressed)
{
    const Outcome r = RunWith({}, true);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, zandor::cli::CliUsage() + "\nPress any key to close this window.\n");
    EXPECT_EQ(r.keysWaited, 1);
    EXPECT_EQ(r.outWhenWaiting, r.out) << "the help reaches the screen before the wait";
}

TEST(CliOnItsOwnConsole, AnyOtherRunNeitherWaitsNorChanges)
{
    struct Case {
        std::vector<std::string> args;
        bool alone;
        int status;
        std::string err;   // all of standard error
        std::string outStart;
    };
    const std::vector<Case> cases{
        // From cmd.exe (or any shell): the usage error as always.
        {{}, false, 2, "zandor-cli: no command given\nTry 'zandor-cli --help'.\n", ""},
        // Arguments on a console of its own (a shortcut with a command): run as given.
        {{"--version"}, true, 0, "", "zandor-cli "},
        {{"--chip", "AT89C2051"}, true, 2, "zandor-cli: no command given\nTry 'zandor-cli --help'.\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args) + (c.alone ? " alone" : " shared"));
        const Outcome r = RunWith(c.args, c.alone);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out;
        EXPECT_EQ(r.out.find("Press any key"), std::string::npos);
        EXPECT_EQ(r.keysWaited, 0);
    }
}
