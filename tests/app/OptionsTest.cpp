#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <fstream>
#include <sstream>

#include "app/AppOptions.h"
#include "words/FailureWords.h"
#include "backends/PortBackends.h"
#include "tests/app/AppFixture.h"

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
        {{"file.hex", "--port=sim"}, true, "sim", "", ""},
    };
    for (const auto& c : cases) {
        AppOptions o;
        const std::optional<Failure> refused = ParseAppOptions(c.args, o);
        const std::string err = refused ? FailureText(*refused, FaultReader::Window) : "";
        EXPECT_EQ(!refused, c.ok) << (c.args.empty() ? "" : c.args[0]);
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
    }
}

// A port, trace or board record that cannot be used ends the window program
// before the board is touched, with status 2, on standard error and in a box
// (started from a desktop entry, it has no terminal).
TEST(Options, StartUpRefusalsAreToldInABoxBeforeTheBoardIsTouched)
{
    zt::TempDir dir;
    const std::string bin = std::string(ZANDOR_BIN_DIR) + "/zandor";
    const std::string missing = dir.file("no/such/folder/");
    const std::pair<std::string, std::string> cases[] = {
        {"--port sim:chip=Z80", "unknown chip 'Z80'"},
        {"--port sim:time=virtual --trace " + missing + "t.txt", "cannot write the trace file " + missing + "t.txt"},
        {"--port sim:time=virtual,log=" + missing + "l.txt", "cannot write the log " + missing + "l.txt"},
        {"--port sim:time=virtual --vcd " + missing + "d.vcd", "cannot write the value-change dump " + missing},
    };
    for (const auto& [args, told] : cases) {
        SCOPED_TRACE(args);
        const std::string report = dir.file("report");
        std::remove(report.c_str());
        const std::string command = "QT_QPA_PLATFORM=offscreen " + zt::DriverPreload() +
                                    " ZANDOR_DRIVE_REPORT=" + report + " timeout 60 " + bin + " " + args +
                                    " 2>" + dir.file("err");
        const int rc = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 2) << rc;
        std::ifstream r(report), e(dir.file("err"));
        std::stringstream boxes, err;
        boxes << r.rdbuf();
        err << e.rdbuf();
        EXPECT_NE(boxes.str().find("box: "), std::string::npos) << boxes.str();
        EXPECT_NE(boxes.str().find(told), std::string::npos) << boxes.str();
        EXPECT_NE(err.str().find(told), std::string::npos) << err.str();
        EXPECT_EQ(boxes.str().find("start:"), std::string::npos) << "no window was made";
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

namespace {

// Runs a shell command; returns its exit status (-1 when it did not exit)
// and what it wrote to stderr.
std::pair<int, std::string> RunForStderr(const std::string& command)
{
    std::FILE* p = popen((command + " 2>&1 >/dev/null").c_str(), "r");
    std::string err;
    char buf[512];
    for (size_t n; p && (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        err.append(buf, n);
    const int rc = p ? pclose(p) : -1;
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, err};
}

const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";

} // namespace

// Over ssh without a display: an option error is shown as such, and the
// window itself says in one line that it needs a display.
TEST(Options, WithoutADisplayErrorsAndTheMissingDisplayAreOneClearLine)
{
    for (const char* program : {"zandor", "zandor2"}) {
        SCOPED_TRACE(program);
        const std::string bin = std::string(ZANDOR_BIN_DIR) + "/" + program;
        const auto [bogusStatus, bogus] = RunForStderr(kNoDisplay + bin + " --bogus");
        EXPECT_EQ(bogusStatus, 2);
        EXPECT_EQ(bogus.rfind(std::string(program) + ": unknown option: --bogus\n", 0), 0u) << bogus;

        for (const std::string& env : {kNoDisplay, kNoDisplay + "DISPLAY=:173 "}) {
            const auto [status, err] = RunForStderr(env + bin + " --port sim:time=virtual");
            EXPECT_EQ(status, 2) << env;
            EXPECT_EQ(err.rfind(std::string(program) + ": ", 0), 0u) << err;
            EXPECT_NE(err.find("display"), std::string::npos) << err;
            EXPECT_NE(err.find("zandor-cli works without one"), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
        // Qt's own options are Qt's: they neither count as unknown nor hide one.
        const auto [qtStatus, qt] = RunForStderr(kNoDisplay + bin + " -platform offscreen --reverse --frob");
        EXPECT_EQ(qtStatus, 2);
        EXPECT_NE(qt.find("unknown option: --frob\n"), std::string::npos) << qt;
    }
}

TEST(Options, QtOptionsAreLeftToQt)
{
    const std::vector<std::string> args{"-platform", "offscreen", "--port", "sim", "-style=fusion", "--reverse",
                                        "--trace", "t.txt", "-display", ":1"};
    EXPECT_EQ(WithoutQtOptions(args), (std::vector<std::string>{"--port", "sim", "--trace", "t.txt"}));
}

TEST(Options, DisplayIsLookedForWhereQtLooks)
{
    struct Case {
        const char* platformEnv;
        const char* display;
        const char* wayland;
        std::vector<std::string> args;
        bool shown;
    };
    const std::vector<Case> cases{
        {nullptr, nullptr, nullptr, {}, false},
        {nullptr, ":0", nullptr, {}, true},
        {nullptr, nullptr, "wayland-0", {}, true},
        {"offscreen", nullptr, nullptr, {}, true},
        {"xcb", nullptr, "wayland-0", {}, false},
        {"wayland;xcb", ":0", nullptr, {}, true},
        {nullptr, nullptr, nullptr, {"-platform", "offscreen"}, true},
        {nullptr, nullptr, nullptr, {"-display", ":0"}, true},
        {"offscreen", nullptr, nullptr, {"-platform", "xcb"}, false},
    };
    const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        saved[i] = v ? v : "";
    }
    for (const auto& c : cases) {
        const char* values[] = {c.platformEnv, c.display, c.wayland};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        const std::string why = NoDisplayReason(c.args);
        EXPECT_EQ(why.empty(), c.shown) << (c.platformEnv ? c.platformEnv : "-") << " " << (c.display ? c.display : "-")
                                        << " " << why;
    }
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}
