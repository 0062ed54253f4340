// zandor-cli.exe on a Windows console under Wine, as a user sees it: the
// progress bar stays on one line of the console's width (never its last
// column, where a console wraps), shows no escape sequence, and a message in
// the middle of a run starts on a line of its own. console-screen.exe
// (tests/wine/windows/) makes the console, runs the program on it and reads
// the screen back. A console needs a display under Wine: these runs get a
// virtual X server (xvfb-run) and a Wine prefix of their own, since a
// prefix that runs without a display gives every console of it none.
//
// A double click on zandor-cli.exe in Explorer (new-console.exe starts it
// on a console of its own) shows the help and waits for a key; without
// arguments from a command prompt (a console it shares) it gives the usage
// error as always.
//
// And the help of the Windows build: it names the window programs, and /?
// shows it as --help does.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/wine/WineSupport.h"

namespace {

namespace fs = std::filesystem;

struct ConsoleRun {
    const char* name;
    int columns;
    std::vector<std::string> args;   // of zandor-cli.exe
    int status;
};

std::vector<std::string> Sim(const char* chip, std::vector<std::string> rest)
{
    std::vector<std::string> args{"-p", chip, "--port", "sim:time=virtual", "--mhz", "2000"};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

const std::vector<ConsoleRun>& ConsoleRuns()
{
    static const std::vector<ConsoleRun> runs{
        {"cwv_80", 80, Sim("AT89C51-12V", {"cwv", "image4k.hex"}), 0},
        {"cwv_60", 60, Sim("AT89C51-12V", {"cwv", "image4k.hex"}), 0},
        // The adapter model leaves the bus in the middle of the write.
        {"lost_80", 80,
         {"-p", "AT89C2051", "--port", "ftdi:sim,time=virtual,unplug=40", "--no-check-id", "write", "image2k.hex"}, 2},
    };
    return runs;
}

struct Screen {
    int status = -1;
    int columns = 0;
    std::vector<std::string> lines;
    std::string text;   // as console-screen.exe wrote it
};

Screen ReadScreen(const std::string& dir, const std::string& name)
{
    Screen s;
    s.text = zt::ReadText(dir + "/" + name + ".screen");
    const std::string status = zt::ReadText(dir + "/" + name + ".status");
    s.status = status.empty() ? -1 : std::atoi(status.c_str());
    std::istringstream in(s.text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("columns ", 0) == 0)
            s.columns = std::atoi(line.c_str() + 8);
        else if (line.rfind("line ", 0) == 0)
            s.lines.push_back(line.substr(5));
    }
    return s;
}

// The runs, once for the tests: one X server and one fresh prefix for all.
void RunOnConsoles(const zt::Scratch& dir)
{
    zt::WriteText(dir.file("image4k.hex"), zt::HexImage(zt::Pattern(0, 4096)));
    zt::WriteText(dir.file("image2k.hex"), zt::HexImage(zt::Pattern(0, 2048)));
    std::string script = "cd '" + dir.dir() + "' && wine wineboot -i >wineboot.log 2>&1\n";
    for (const ConsoleRun& r : ConsoleRuns()) {
        script += "wine '" + zw::WindowsBin() + "/console-screen.exe' " + std::to_string(r.columns) + " '" +
                  zw::WinPath(zw::WindowsBin() + "/zandor-cli.exe") + "'";
        for (const std::string& a : r.args)
            script += " '" + a + "'";
        script += " > " + std::string(r.name) + ".screen 2>" + r.name + ".wine; echo $? > " + r.name + ".status\n";
    }
    const std::string cli = "'" + zw::WinPath(zw::WindowsBin() + "/zandor-cli.exe") + "'";
    script += "wine '" + zw::WindowsBin() + "/new-console.exe' " + cli +
              " > double-click.screen 2>double-click.wine; echo $? > double-click.status\n";
    script += "wine '" + zw::WindowsBin() + "/console-screen.exe' 80 " + cli +
              " > prompt.screen 2>prompt.wine; echo $? > prompt.status\n";
    script += "wineserver -w\n";
    std::vector<std::string> env;
    for (const std::string& e : zw::WineEnvironment())
        if (e.rfind("WINEPREFIX=", 0) != 0)
            env.push_back(e);
    env.push_back("WINEPREFIX=" + dir.file("wine-prefix"));
    const pid_t pid = zt::Start({"xvfb-run", "-a", "sh", "-c", script}, "/dev/null", dir.file("xvfb.log"),
                                dir.file("xvfb.log"), &env);
    EXPECT_EQ(zw::WaitFor(pid), 0) << zt::ReadText(dir.file("xvfb.log"));
}

const zt::Scratch& Screens()
{
    static const zt::Scratch dir;
    static const bool ran = (RunOnConsoles(dir), true);
    (void)ran;
    return dir;
}

class ConsoleUnderWine : public ::testing::TestWithParam<size_t> {};

TEST_P(ConsoleUnderWine, TheBarStaysOnOneLineOfTheConsole)
{
    const ConsoleRun& run = ConsoleRuns()[GetParam()];
    const Screen s = ReadScreen(Screens().dir(), run.name);
    ASSERT_EQ(s.columns, run.columns) << s.text << zt::ReadText(Screens().file(std::string(run.name) + ".wine"));
    EXPECT_EQ(s.status, run.status) << s.text;
    EXPECT_EQ(s.text.find('\033'), std::string::npos) << s.text;
    EXPECT_EQ(s.text.find("[K"), std::string::npos) << s.text;
    size_t bars = 0;
    for (const std::string& line : s.lines) {
        const bool bar = line.find(" bytes ") != std::string::npos && line.find('[') != std::string::npos;
        bars += bar;
        if (bar) {
            EXPECT_LT(line.size(), static_cast<size_t>(run.columns)) << "the last column stays free: " << line;
        }
    }
    if (run.status == 0) {
        // One line for the write's bar and one for the verify's, however
        // often they were drawn.
        EXPECT_EQ(bars, 2u) << s.text;
        EXPECT_EQ(s.lines.at(0).rfind("write   [", 0), 0u) << s.text;
        EXPECT_NE(s.lines.at(0).find("4096/4096 bytes 100%"), std::string::npos) << s.text;
        EXPECT_EQ(s.lines.at(1).rfind("verify  [", 0), 0u) << s.text;
        EXPECT_EQ(s.lines.at(2).rfind("cwv: erased; 4096 bytes written", 0), 0u) << s.text;
    } else {
        // The bar was taken off its line: the message starts there.
        EXPECT_EQ(bars, 0u) << s.text;
        ASSERT_FALSE(s.lines.empty());
        EXPECT_EQ(s.lines.at(0).rfind("zandor-cli: the USB adapter stopped answering during the write", 0), 0u)
            << s.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ConsoleUnderWine, ::testing::Range<size_t>(0, ConsoleRuns().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return ConsoleRuns()[info.param].name; });

TEST(ConsoleUnderWineDoubleClick, HoldsTheHelpOnItsOwnConsoleOnly)
{
    const Screen alone = ReadScreen(Screens().dir(), "double-click");
    EXPECT_EQ(alone.status, 0) << alone.text << zt::ReadText(Screens().file("double-click.wine"));
    EXPECT_EQ(alone.text.rfind("waited 1\nline Usage: zandor-cli [OPTIONS] COMMAND [ARGS]\n", 0), 0u) << alone.text;
    EXPECT_NE(alone.text.find("\nline Press any key to close this window.\n"), std::string::npos) << alone.text;
    EXPECT_NE(alone.text.find("\nended 1\n"), std::string::npos) << "the key ends it\n" << alone.text;

    const Screen shared = ReadScreen(Screens().dir(), "prompt");
    EXPECT_EQ(shared.status, 2) << shared.text;
    ASSERT_GE(shared.lines.size(), 2u) << shared.text;
    EXPECT_EQ(shared.lines[0], "zandor-cli: no command given");
    EXPECT_EQ(shared.lines[1], "Try 'zandor-cli --help'.");
    EXPECT_EQ(shared.text.find("Press any key"), std::string::npos) << shared.text;
}

// The Windows build's help, asked for as --help or /?, compares zandor-cli
// with the window programs the zip carries beside it, as on Linux.
TEST(ConsoleUnderWineHelp, NamesTheWindowsAndAnswersSlashQuestionMark)
{
    zt::Scratch dir;
    std::vector<zw::BatchRun> batch{
        {dir.dir(), "help", zw::WindowsBin() + "/zandor-cli.exe", {"--help"}, "", {}},
        {dir.dir(), "slash", zw::WindowsBin() + "/zandor-cli.exe", {"/?"}, "", {}},
    };
    zw::RunBatches(dir.dir(), {batch});
    const zt::Outcome help = zw::BatchOutcome(batch[0]), slash = zw::BatchOutcome(batch[1]);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out.rfind("Usage: zandor-cli [OPTIONS] COMMAND [ARGS]", 0), 0u) << help.out;
    ASSERT_TRUE(std::filesystem::exists(zw::WindowsBin() + "/zandor.exe"));
    ASSERT_TRUE(std::filesystem::exists(zw::WindowsBin() + "/zandor2.exe"));
    for (const char* word : {"the window", "zandor2"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word << "\n" << help.out;
    EXPECT_EQ(slash.status, 0) << slash.err;
    EXPECT_EQ(slash.out, help.out);
}

} // namespace
