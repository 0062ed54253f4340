// The window on Windows (zandor.exe, zandor2.exe) under Wine with a display,
// worked from outside by tests/wine/windows/WindowDriver.cpp as a user
// would, beside the Linux window (zandor, zandor2) worked from inside by
// tests/install/WindowDriver.cpp with the same steps. For each scenario
// both must show the same messages in the same order, the same captions,
// enabled, checked and hidden controls after every step, send the board
// the same traffic (--trace), leave the same chip (the simulated board's
// file) and the same files in their folder, and end with the same status.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/HexImage.h"
#include "tests/wine/WineSupport.h"

namespace fs = std::filesystem;

namespace {

struct Scenario {
    const char* name;
    const char* program;                // zandor or zandor2
    std::string port;                   // --port, before ",file=chip.sim"
    std::vector<std::string> steps;     // NAME, yes, no, input:TEXT, file:NAME
    std::vector<std::string> says;      // texts that must appear in the messages, in order
    std::vector<std::string> leaves = {};   // files made in the folder (markers, saved files)
    // The Windows window's port when it differs (a port of Windows; the
    // Linux window then runs on the simulated board, and the captions'
    // " - simulated board" is left out of the comparison); "auto-only": the
    // Windows window alone, on --port auto without a port driver.
    std::string winPort = "";
};

const std::string kVirtual = "sim:time=virtual";

// The scenarios of the Qt window's tests, most valuable first.
const std::vector<Scenario>& Scenarios()
{
    static const std::vector<Scenario> all = {
        {"startup-bidi", "zandor", kVirtual, {"Info2", "Exit1"}, {"LPT mode is Bidirectional"}},
        {"startup-spp", "zandor", kVirtual + ",probe=spp", {"Info2", "Exit1"}, {}},
        {"startup-nopullup", "zandor", kVirtual + ",probe=nopullup", {"Exit1"}, {}},
        {"device-too-large", "zandor", kVirtual, {"file:big.hex", "SpeedButton1", "AT89C10511", "AT89C40511", "Exit1"},
         {"memory size for AT89C1051 is only 1024 byte"}},
        {"open-good-and-corrupt", "zandor", kVirtual,
         {"file:good.hex", "SpeedButton1", "file:bad.hex", "Open1", "exit"}, {}},
        {"write-verify-read-2051", "zandor", kVirtual + ",chip=AT89C2051",
         {"file:good.hex", "SpeedButton1", "AT89C20511", "clear", "write", "verify", "read", "Exit1"},
         {"file dialog: Open [Intel HEX subory (*.hex)|Intel HEX from sdcc (*.ihx)|All files (*)] in win", "File was burn !",
          "File Check successful!"}},
        // Clicks given while Write, Read or Verify runs are dropped.
        {"input-blocked", "zandor", kVirtual + ",chip=AT89C2051",
         {"file:good.hex", "SpeedButton1", "AT89C20511", "burst:write+clear", "burst:verify+lock", "burst:read+clear",
          "Exit1"},
         {"File was burn !", "File Check successful!"}},
        {"verify-mismatch-yes-no", "zandor", kVirtual + ",chip=AT89C2051",
         {"file:good.hex", "SpeedButton1", "AT89C20511", "clear", "write", "file:other.hex", "SpeedButton1", "yes",
          "no", "verify", "no", "verify", "Exit1"},
         {"Not correct on adress"}},
        {"lock-2051", "zandor", kVirtual + ",chip=AT89C2051",
         {"AT89C20511", "l1", "l2", "lock", "Exit1"}, {"burn successful."}},
        {"cwv-2051", "zandor", kVirtual + ",chip=AT89C2051",
         {"file:good.hex", "SpeedButton1", "AT89C20511", "Cwv", "Exit1"}, {"Task complete !"}},
        {"cwv-2051-zandor2", "zandor2", kVirtual + ",chip=AT89C2051",
         {"file:good.hex", "SpeedButton1", "AT89C20511", "Cwv", "Exit1"}, {}},
        {"cwv-51-12v", "zandor", kVirtual + ",chip=AT89C51-12V",
         {"file:big.hex", "SpeedButton1", "AT89C5112V1", "Cwv", "Exit1"}, {}},
        {"cwv-51-12v-zandor2", "zandor2", kVirtual + ",chip=AT89C51-12V",
         {"file:big.hex", "SpeedButton1", "AT89C5112V1", "Cwv", "Exit1"}, {}},
        {"views-and-save", "zandor", kVirtual,
         {"file:good.hex", "SpeedButton1", "Disa", "file:listing.d51", "save", "Hex", "file:copy.hex", "Save1", "exit"},
         {"file dialog: Save As [Dis51 file (*.d51)|All files (*)]", "file dialog: Save As [Hex File (*.hex)|All files (*)]"},
         {"listing.d51", "copy.hex"}},
        {"port-test", "zandor", kVirtual, {"input:55", "Test1", "cancel", "Test1", "Exit1"}, {}},
        // The parallel port through inpoutx64.dll (the stand-in over the
        // simulated board, beside the program).
        {"lpt1-inpout", "zandor", kVirtual + ",chip=AT89C2051",
         {"file:good.hex", "SpeedButton1", "AT89C20511", "Cwv", "Exit1"}, {"Task complete !"}, {}, "lpt1"},
        // No port driver: said once at start, in zandor-cli's words.
        {"no-port-driver", "zandor2", "auto", {"Exit1"},
         {"box: the parallel port needs a port I/O driver, and inpoutx64.dll was not found",
          "The program runs on the simulated board.", "title=zandor2 - simulated board"},
         {}, "auto-only"},
        {"toggles-and-markers", "zandor", kVirtual, {"Def12", "Disabled1", "Def12", "Def12", "Exit1"}, {},
         {"89c51_12.dat", "Zandorxx.dat"}},
    };
    return all;
}

std::string BigImage()
{
    return ztest::HexImage(zt::Pattern(0, 3000, 3));
}
std::string GoodImage()
{
    return ztest::HexImage(zt::Pattern(0, 700, 5));
}
std::string OtherImage()
{
    auto bytes = zt::Pattern(0, 700, 5);
    bytes[0x10] ^= 0x5A;
    bytes[0x200] ^= 0x01;
    return ztest::HexImage(bytes);
}

// Messages, question answers and the descriptions after each step: the
// lines the two drivers write alike (file dialogs are named differently).
std::string Replaced(std::string s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); !from.empty() && at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Paths in the scenario's folder as "<folder>/NAME" on both systems.
std::vector<std::string> Comparable(const std::string& report, const std::string& folder, int* status)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < report.size()) {
        const size_t end = report.find('\n', at);
        const std::string line = report.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? report.size() : end + 1;
        if (line.rfind("file dialog:", 0) == 0 || line.empty())
            continue;
        if (line.rfind("ended: ", 0) == 0) {
            if (status)
                *status = std::atoi(line.c_str() + 7);
            continue;
        }
        std::string l = Replaced(line, folder, "<folder>");
        // The clock is measured by each program on its own.
        const std::string speed = "Your CPU speed is: ";
        if (const size_t at = l.find(speed); at != std::string::npos) {
            const size_t end = l.find(" MHz", at);
            if (end != std::string::npos)
                l.replace(at + speed.size(), end - at - speed.size(), "N");
        }
        // A Windows path's separators, up to the end of its field.
        for (size_t at = l.find("<folder>"); at != std::string::npos; at = l.find("<folder>", at + 1))
            for (size_t i = at; i < l.size() && l[i] != '|' && l[i] != ' '; ++i)
                l[i] = l[i] == '\\' ? '/' : l[i];
        out.push_back(l);
    }
    return out;
}

// A trace without the pulses a busy machine made the program give again.
// On a real port (the inpoutx64.dll stand-in times the board in real time)
// a programming pulse that the scheduler stretched past the chip's limit is
// given again, after a comment that says so; the Linux window on its
// virtual clock never needs that. The repeat is the pulse's lines once
// more: the shortest run after the comment that equals the run before it.
std::string WithoutPulsesGivenAgain(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::vector<std::string> kept;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.rfind("# programming pulse at ", 0) != 0 || l.find("): given again") == std::string::npos) {
            kept.push_back(l);
            continue;
        }
        for (size_t k = 1; k <= kept.size() && i + k < lines.size(); ++k) {
            if (std::equal(kept.end() - static_cast<std::ptrdiff_t>(k), kept.end(),
                           lines.begin() + static_cast<std::ptrdiff_t>(i + 1))) {
                i += k;
                break;
            }
        }
    }
    std::string out;
    for (const std::string& l : kept)
        out += l + "\n";
    return out;
}

std::set<std::string> FilesIn(const std::string& dir, const std::set<std::string>& besides)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (!besides.count(n) && n.rfind('.', 0) != 0 && n != "report.txt" && n != "driver.log")
            names.insert(n);
    }
    return names;
}

// Each text in a line of the report, in order (two may share a line).
void ExpectSaidInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& texts)
{
    size_t from = 0;
    for (const std::string& text : texts) {
        size_t at = from;
        while (at < lines.size() && lines[at].find(text) == std::string::npos)
            ++at;
        EXPECT_LT(at, lines.size()) << "no line with \"" << text << "\" from line " << from;
        from = at < lines.size() ? at : from;
    }
}

class Display {
public:
    Display(const std::string& dir)
    {
        const std::string file = dir + "/display";
        pid_ = zt::Start({"sh", "-c", "exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>'" + file + "'"},
                         "/dev/null", dir + "/xvfb.log", dir + "/xvfb.log");
        for (int i = 0; i < 100 && number_.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            number_ = zt::ReadText(file);
            while (!number_.empty() && (number_.back() == '\n' || number_.back() == ' '))
                number_.pop_back();
        }
    }
    ~Display()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            zw::WaitFor(pid_);
        }
    }
    std::string name() const { return number_.empty() ? "" : ":" + number_; }

private:
    pid_t pid_ = -1;
    std::string number_;
};

std::vector<std::string> WindowWineEnvironment(const std::string& display, const std::string& prefix)
{
    std::vector<std::string> env = zw::EnvironmentWithoutWine();
    env.push_back("DISPLAY=" + display);
    env.push_back("WINEPREFIX=" + prefix);
    env.push_back("WINEDEBUG=-all");
    return env;
}

} // namespace

TEST(WindowUnderWine, EveryScenarioMatchesTheLinuxWindow)
{
    const std::string root = fs::temp_directory_path() / ("zandor-window-wine-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    Display display(root);
    ASSERT_FALSE(display.name().empty()) << zt::ReadText(root + "/xvfb.log");
    // A prefix of its own, made with the display (the other tests under
    // Wine run without one).
    const std::string prefix = root + "/prefix";
    std::vector<std::string> env = WindowWineEnvironment(display.name(), prefix);
    {
        const pid_t boot = zt::Start({"sh", "-c", "wine wineboot -i && wineserver -w"}, "/dev/null", root + "/boot.log",
                                     root + "/boot.log", &env);
        ASSERT_EQ(zw::WaitFor(boot), 0) << zt::ReadText(root + "/boot.log");
    }

    const std::string winBin = zw::WindowsBin();
    const std::string linuxBin = ZANDOR_BIN_DIR;
    struct Run {
        const Scenario* s;
        std::string win, linux;
        pid_t winPid = -1, linuxPid = -1;
        int linuxStatus = -1;
    };
    std::vector<Run> runs;
    for (const Scenario& s : Scenarios()) {
        Run r{&s, root + "/" + s.name + "/win", root + "/" + s.name + "/linux"};
        for (const std::string& dir : {r.win, r.linux}) {
            fs::create_directories(dir);
            zt::WriteText(dir + "/good.hex", GoodImage());
            zt::WriteText(dir + "/big.hex", BigImage());
            zt::WriteText(dir + "/other.hex", OtherImage());
            zt::WriteText(dir + "/bad.hex", ":0300000002003DBE\r\n:10000300ZZ\r\n:00000001FF\r\n");
        }
        // Portable copies: the markers and scratch files stay in the folder.
        fs::copy_file(winBin + "/" + s.program + ".exe", r.win + "/" + s.program + ".exe");
        fs::copy_file(winBin + "/d51.exe", r.win + "/d51.exe");
        if (s.winPort == "lpt1")
            fs::copy_file(zw::FakeDlls() + "/inpoutx64.dll", r.win + "/inpoutx64.dll");
        fs::copy_file(linuxBin + "/" + s.program, r.linux + "/" + s.program);
        fs::copy_file(linuxBin + "/d51.exe", r.linux + "/d51.exe");
        runs.push_back(std::move(r));
    }

    // The Linux windows, side by side.
    for (Run& r : runs) {
        std::string drive, answers, files, inputs;
        for (const std::string& step : r.s->steps) {
            if (step == "yes" || step == "no")
                answers += (answers.empty() ? "" : ",") + step;
            else if (step.rfind("file:", 0) == 0)
                files += (files.empty() ? "" : ",") + r.linux + "/" + step.substr(5);
            else if (step.rfind("input:", 0) == 0 || step == "cancel")
                inputs += (inputs.empty() ? "" : ",") + (step == "cancel" ? std::string("<cancel>") : step.substr(6));
            else if (step.rfind("burst:", 0) == 0)
                drive += (drive.empty() ? "" : ",") + step.substr(6, step.find('+') - 6);
            else
                drive += (drive.empty() ? "" : ",") + step;
        }
        std::vector<std::string> linuxEnv;
        for (char** e = environ; *e; ++e)
            linuxEnv.push_back(*e);
        for (const std::string& v :
             {std::string("QT_QPA_PLATFORM=offscreen"), std::string("ZANDOR_DRIVE_STATES=1"), "ZANDOR_DRIVE=" + drive,
              "ZANDOR_DRIVE_ANSWERS=" + answers, "ZANDOR_DRIVE_FILES=" + files,
              "ZANDOR_DRIVE_REPORT=" + r.linux + "/report.txt", std::string("LD_PRELOAD=") + ZANDOR_WINDOW_DRIVER})
            linuxEnv.push_back(v);
        linuxEnv.push_back("ZANDOR_DRIVE_INPUTS=" + inputs);
        const std::string linuxPort = r.s->winPort == "auto-only" ? kVirtual : r.s->port;
        r.linuxPid = zt::Start({r.linux + "/" + r.s->program, "--port", linuxPort + ",file=chip.sim", "--trace",
                                "trace.txt"},
                               "/dev/null", r.linux + "/.out", r.linux + "/.err", &linuxEnv, r.linux);
    }
    // The Windows windows, four at a time.
    const std::string driver = winBin + "/window-driver.exe";
    for (size_t first = 0; first < runs.size(); first += 4) {
        for (size_t i = first; i < runs.size() && i < first + 4; ++i) {
            Run& r = runs[i];
            const std::string port = r.s->winPort == "lpt1"        ? "lpt1"
                                     : r.s->winPort == "auto-only" ? "auto"
                                                                   : r.s->port + ",file=chip.sim";
            std::vector<std::string> args{"wine", driver, zw::WinPath(r.win + "/report.txt"),
                                          zw::WinPath(r.win + "/" + r.s->program + ".exe"), "--port", port,
                                          "--trace", "trace.txt", "--"};
            for (const std::string& step : r.s->steps)
                args.push_back(step.rfind("file:", 0) == 0 ? "file:" + zw::WinPath(r.win + "/" + step.substr(5)) : step);
            std::vector<std::string> runEnv = env;
            // The stand-in's board: the chip type and file of the Linux run.
            runEnv.push_back("ZANDOR_FAKE_INPOUT=chip=AT89C2051,file=chip.sim");
            r.winPid = zt::Start(args, "/dev/null", r.win + "/driver.log", r.win + "/driver.log", &runEnv, r.win);
        }
        for (size_t i = first; i < runs.size() && i < first + 4; ++i)
            EXPECT_EQ(zw::WaitFor(runs[i].winPid), 0) << zt::ReadText(runs[i].win + "/driver.log");
    }
    for (Run& r : runs)
        r.linuxStatus = zw::WaitFor(r.linuxPid);

    for (const Run& r : runs) {
        SCOPED_TRACE(r.s->name);
        int winStatus = -1;
        std::vector<std::string> win = Comparable(zt::ReadText(r.win + "/report.txt"), zw::WinPath(r.win), &winStatus);
        std::vector<std::string> linux = Comparable(zt::ReadText(r.linux + "/report.txt"), r.linux, nullptr);
        if (r.s->winPort == "lpt1")
            for (std::string& l : linux)
                l = Replaced(Replaced(l, "title=" + std::string(r.s->program) + " - simulated board|", "title=|"),
                             " - simulated board|", "|");
        if (r.s->winPort == "auto-only") {
            // The Windows window's own words; the Linux window has its own.
            ExpectSaidInOrder(zt::ReadLines(r.win + "/report.txt"), r.s->says);
            EXPECT_EQ(winStatus, 0);
            continue;
        }
        EXPECT_EQ(win, linux) << "Windows:\n" << zt::ReadText(r.win + "/report.txt") << "Linux:\n"
                              << zt::ReadText(r.linux + "/report.txt") << zt::ReadText(r.linux + "/.err");
        EXPECT_EQ(winStatus, r.linuxStatus);
        EXPECT_FALSE(win.empty());
        // The messages and dialogs say what the scenario is about, in order.
        ExpectSaidInOrder(zt::ReadLines(r.win + "/report.txt"), r.s->says);
        const std::string trace = zt::ReadText(r.win + "/trace.txt");
        EXPECT_FALSE(trace.empty());
        EXPECT_TRUE(WithoutPulsesGivenAgain(trace) == WithoutPulsesGivenAgain(zt::ReadText(r.linux + "/trace.txt")))
            << "the port traffic differs";
        EXPECT_TRUE(zt::ReadText(r.win + "/chip.sim") == zt::ReadText(r.linux + "/chip.sim")) << "the chips differ";
        // The same files are left (markers, saved files); the scratch files are gone.
        const std::set<std::string> left = FilesIn(r.win, {std::string(r.s->program) + ".exe", "inpoutx64.dll"});
        EXPECT_EQ(left, FilesIn(r.linux, {r.s->program}));
        for (const std::string& name : r.s->leaves)
            EXPECT_TRUE(left.count(name)) << name;
        for (const std::string& name : left)
            EXPECT_EQ(name.find("temxyzbg"), std::string::npos) << name;
    }

    // A chip written by the Windows window verifies with the Linux zandor-cli.
    for (const Run& r : runs)
        if (std::string(r.s->name) == "write-verify-read-2051") {
            const zt::Outcome o = zw::RunLinux(r.win, linuxBin + "/zandor-cli",
                                               {"--port", "sim:time=virtual,file=chip.sim", "--chip", "AT89C2051", "verify", "good.hex"});
            EXPECT_EQ(o.status, 0) << o.out << o.err;
        }

    const pid_t stop = zt::Start({"wineserver", "-k"}, "/dev/null", root + "/stop.log", root + "/stop.log", &env);
    zw::WaitFor(stop);
    if (!HasFailure())
        fs::remove_all(root);
}

// What Explorer shows of the three programs: the program icon, version
// details and a manifest (common controls 6, per-monitor DPI aware); the
// window programs start without a console.
TEST(WindowUnderWine, TheWindowsProgramsCarryIconVersionAndManifest)
{
    auto utf16 = [](const std::string& s) {
        std::string w;
        for (char c : s)
            w += std::string(1, c) + '\0';
        return w;
    };
    const std::string icon = zt::ReadText(std::string(ZANDOR_SOURCE_DIR) + "/data/icons/zandor-256.png");
    ASSERT_FALSE(icon.empty());
    for (const auto& [program, subsystem] : {std::pair{"zandor.exe", 2}, {"zandor2.exe", 2}, {"zandor-cli.exe", 3}}) {
        SCOPED_TRACE(program);
        const std::string exe = zt::ReadText(zw::WindowsBin() + "/" + program);
        ASSERT_GT(exe.size(), 0x200u);
        EXPECT_NE(exe.find(icon), std::string::npos) << "no program icon";
        EXPECT_NE(exe.find(utf16("FileDescription")), std::string::npos);
        EXPECT_NE(exe.find(utf16("ProductVersion")), std::string::npos);
        EXPECT_NE(exe.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
        EXPECT_NE(exe.find("PerMonitorV2"), std::string::npos);
        // The PE header's subsystem: 2 for a window program, 3 for a console one.
        const uint32_t pe = static_cast<uint8_t>(exe[0x3C]) | static_cast<uint8_t>(exe[0x3D]) << 8;
        ASSERT_LT(pe + 24 + 70, exe.size());
        EXPECT_EQ(exe.substr(pe, 4), std::string("PE\0\0", 4));
        EXPECT_EQ(static_cast<uint8_t>(exe[pe + 24 + 68]), subsystem);
    }
}
