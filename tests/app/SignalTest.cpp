// A window that waits for the user closes on SIGTERM (or Ctrl-C in its
// terminal) like on its Exit button: the board is left idle and the
// simulated board's dump and log are complete, and the status tells the
// shell which signal it was (130 for Ctrl-C, 143 for kill). A signal during
// a chip command ends it at its next stop point, and one line on standard
// error says what the chip holds.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/app/AppFixture.h"

namespace {

// The end of a script that has sent the window its signal: waits for the
// window ($p), killing it when it has not ended 30 s later. The watchdog
// takes its sleep down with it and holds none of the test's output, so
// the test ends when the window does.
const char* const kWaitWithDeadline =
    "(sleep 30 & s=$!; trap 'kill $s 2>/dev/null; exit 0' TERM; wait $s; kill -KILL $p) >/dev/null 2>&1 & w=$!\n"
    "wait $p; rc=$?; kill $w 2>/dev/null; wait $w; exit $rc\n";

std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Starts the window with the test driver, which works through `drive` and
// holds the first box whose text holds `hold` open; once the driver's report
// (or `signFile`) has a line that begins with `sign`, sends `sig`. Returns
// the exit status, or -1 when the window did not end within 30 s of the
// signal (or the sign never came). Standard error goes to the file "err".
int SignalOnSign(const zt::TempDir& dir, const std::string& args, const std::string& drive, const std::string& hold,
                 const std::string& sign, const char* sig, std::string signFile = "")
{
    const std::string report = dir.file("report");
    if (signFile.empty())
        signFile = report;
    const std::string bin = std::string(ZANDOR_BIN_DIR) + "/zandor";
    const std::string script =
        "QT_QPA_PLATFORM=offscreen " + zt::DriverPreload() + " ZANDOR_DRIVE='" + drive +
        "' ZANDOR_DRIVE_HOLD='" + hold + "' ZANDOR_DRIVE_REPORT=" + report + " " + bin + " " + args +
        " 2>" + dir.file("err") + " & p=$!\n"
        "i=0; while ! grep -q '" + sign + "' " + signFile + " 2>/dev/null; do\n"
        "  i=$((i+1)); if [ $i -gt 1200 ] || ! kill -0 $p 2>/dev/null; then kill -KILL $p 2>/dev/null; exit 201; fi\n"
        "  sleep 0.05\n"
        "done\n"
        "kill -" + std::string(sig) + " $p\n"
        + kWaitWithDeadline;
    const std::string path = dir.file("run.sh");
    std::ofstream(path) << script;
    const int rc = std::system(("sh " + path).c_str());
    if (!WIFEXITED(rc) || WEXITSTATUS(rc) == 201 || WEXITSTATUS(rc) == 128 + 9)
        return -1;
    return WEXITSTATUS(rc);
}

// A box held open by the driver: the signal comes while it is up.
int SignalWhileBoxIsUp(const zt::TempDir& dir, const std::string& args, const std::string& drive,
                       const std::string& hold, const char* sig)
{
    return SignalOnSign(dir, args, drive, hold, "^held: ", sig);
}

// The status the shell sees for a program ended by `sig`.
int StatusOf(const char* sig)
{
    const std::string s = sig;
    return 128 + (s == "INT" ? SIGINT : s == "TERM" ? SIGTERM : s == "USR1" ? SIGUSR1 : 0);
}

// The lines of standard error that are the program's own.
std::vector<std::string> OwnLines(const std::string& err)
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("zandor: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The board log's verdict, written when the program lets go of the board.
void ExpectBoardLeftIdle(const std::string& log)
{
    EXPECT_NE(log.find("board left idle and safe"), std::string::npos) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    const size_t on = log.rfind("12 V switched on");
    if (on != std::string::npos) {
        EXPECT_GT(log.rfind("12 V switched off"), on) << "the 12 V were left on";
    }
}

} // namespace

// The window is up and waits for the user (the driver reports it once the
// window shows with no box over it) when the signal comes.
TEST(Signals, IdleWindowClosesCleanly)
{
    for (const char* sig : {"TERM", "INT", "USR1"}) {
        SCOPED_TRACE(sig);
        zt::TempDir dir;
        const std::string vcd = dir.file("board.vcd"), log = dir.file("board.log");
        EXPECT_EQ(SignalOnSign(dir, "--port sim:time=virtual,vcd=" + vcd + ",log=" + log, "", "", "^start: ", sig),
                  StatusOf(sig))
            << FileText(dir.file("report"));
        EXPECT_TRUE(OwnLines(FileText(dir.file("err"))).empty()) << "no command ran: " << FileText(dir.file("err"));
        const std::string dump = FileText(vcd);
        EXPECT_NE(dump.find("$enddefinitions"), std::string::npos);
        ASSERT_FALSE(dump.empty());
        EXPECT_EQ(dump.back(), '\n') << "the dump ends on a complete line";
    }
}

// The start-up's pull-up warning is up (a board without pull-ups) when the
// signal comes: the box gives way and the program ends as it would idle.
TEST(Signals, EndTheWindowWhileTheStartUpWarningIsUp)
{
    zt::TempDir dir;
    const std::string log = dir.file("board.log");
    EXPECT_EQ(SignalWhileBoxIsUp(dir, "--port sim:probe=nopullup,time=virtual,log=" + log, "", "pull up resistors",
                                 "TERM"),
              StatusOf("TERM"));
    EXPECT_NE(FileText(dir.file("report")).find("held: I can not correctly detect"), std::string::npos);
    ExpectBoardLeftIdle(FileText(log));
}

// A Verify asks about a differing byte when the signal comes: the question
// is answered No, the verification ends through the closing sequence (12 V
// off), and the window closes.
TEST(Signals, EndAVerifyThatAsksAboutADifferingByte)
{
    for (const char* sig : {"TERM", "INT"}) {
        SCOPED_TRACE(sig);
        zt::TempDir dir;
        const std::string log = dir.file("board.log"), hex = dir.file("one.hex");
        std::ofstream(hex) << ":0100000012ED\n:00000001FF\n";
        // Every programming pulse is lost: after the Write the chip still
        // holds FF where the file has 12, and the Verify asks about it.
        const std::string args = "--port sim:chip=AT89C2051,time=virtual,fault=droppulse:100:1,log=" + log;
        setenv("ZANDOR_DRIVE_OPEN", hex.c_str(), 1);
        EXPECT_EQ(SignalWhileBoxIsUp(dir, args, "AT89C20511,Open1,Wr,Ve", "Not correct on adress", sig),
                  StatusOf(sig));
        unsetenv("ZANDOR_DRIVE_OPEN");
        const std::string report = FileText(dir.file("report"));
        EXPECT_NE(report.find("held: Not correct on adress (Hex): 0000"), std::string::npos) << report;
        ExpectBoardLeftIdle(FileText(log));
        EXPECT_EQ(OwnLines(FileText(dir.file("err"))),
                  std::vector<std::string>{"zandor: stopped on request; the board was left idle; the chip is unchanged"});
    }
}

// A Write is under way (the 12 V are on) when the signal comes: it stops
// after the record in hand through the closing sequence, one line says how
// far the image got, and the status is the signal's.
TEST(Signals, StopAWriteAndSayWhatTheChipHolds)
{
    for (const char* sig : {"INT", "TERM"}) {
        SCOPED_TRACE(sig);
        zt::TempDir dir;
        const std::string hex = dir.file("big.hex"), log = dir.file("board.log");
        {
            std::map<uint16_t, uint8_t> bytes;
            for (unsigned a = 0; a < 2048; ++a)
                bytes[static_cast<uint16_t>(a)] = static_cast<uint8_t>(a * 7 % 255);
            std::ofstream(hex) << ztest::HexImage(bytes, "\n");
        }
        setenv("ZANDOR_DRIVE_OPEN", hex.c_str(), 1);
        const int status = SignalOnSign(dir, "--port sim:chip=AT89C2051,time=real,log=" + log, "AT89C20511,Open1,Wr",
                                        "", "12 V switched on", sig, log);
        unsetenv("ZANDOR_DRIVE_OPEN");
        EXPECT_EQ(status, StatusOf(sig)) << FileText(dir.file("err"));
        ExpectBoardLeftIdle(FileText(log));
        const std::vector<std::string> lines = OwnLines(FileText(dir.file("err")));
        ASSERT_EQ(lines.size(), 1u) << FileText(dir.file("err"));
        const std::string head = "zandor: stopped on request; the board was left idle; the chip was not erased and holds ";
        EXPECT_EQ(lines[0].rfind(head, 0), 0u) << lines[0];
        EXPECT_EQ(lines[0].substr(lines[0].size() - 15), "; run cwv again") << lines[0];
        EXPECT_EQ(FileText(dir.file("report")).find("File was burn"), std::string::npos) << "no success was told";
    }
}

// The window manager (here xdotool) destroys the main window during a
// Write: the write stops at its next byte through the closing sequence, no
// box is left over without a window, and the program ends. Needs a real X
// server (Xvfb) and xdotool; skipped without them.
TEST(Signals, EndAWriteWhoseWindowIsDestroyed)
{
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "needs Xvfb and xdotool";
    zt::TempDir dir;
    const std::string hex = dir.file("big.hex"), log = dir.file("board.log"), report = dir.file("report");
    {
        std::map<uint16_t, uint8_t> bytes;
        for (unsigned a = 0; a < 2048; ++a)
            bytes[static_cast<uint16_t>(a)] = static_cast<uint8_t>(a * 7 % 255);
        std::ofstream(hex) << ztest::HexImage(bytes, "\n");
    }
    // Xvfb picks a free display and writes its number once it takes clients.
    const std::string display = dir.file("display");
    const std::string bin = std::string(ZANDOR_BIN_DIR) + "/zandor";
    const std::string script =
        "Xvfb -displayfd 3 -screen 0 1024x768x24 3>" + display + " >/dev/null 2>&1 & x=$!\n"
        "trap 'kill $x 2>/dev/null' EXIT\n"
        "i=0; while [ ! -s " + display + " ]; do\n"
        "  i=$((i+1)); if [ $i -gt 1200 ] || ! kill -0 $x 2>/dev/null; then exit 202; fi\n"
        "  sleep 0.05\n"
        "done\n"
        "export DISPLAY=:$(cat " + display + ")\n"
        "unset QT_QPA_PLATFORM\n"
        + zt::DriverPreload() + " ZANDOR_DRIVE_OPEN=" + hex + " ZANDOR_DRIVE='AT89C20511,Open1,Wr' ZANDOR_DRIVE_REPORT=" +
        report + " " + bin + " --port sim:chip=AT89C2051,time=real,log=" + log + " >/dev/null 2>&1 & p=$!\n"
        "i=0; while ! grep -q '12 V switched on' " + log + " 2>/dev/null; do\n"
        "  i=$((i+1)); if [ $i -gt 600 ] || ! kill -0 $p 2>/dev/null; then kill -KILL $p 2>/dev/null; exit 201; fi\n"
        "  sleep 0.05\n"
        "done\n"
        "for w in $(xdotool search --pid $p); do xdotool windowclose $w 2>/dev/null; done\n"
        + kWaitWithDeadline;
    std::ofstream(dir.file("run.sh")) << script;
    const int rc = std::system(("sh " + dir.file("run.sh")).c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    ASSERT_NE(WEXITSTATUS(rc), 202) << "Xvfb did not start";
    ASSERT_NE(WEXITSTATUS(rc), 201) << "the write never began";
    // It ends as on SIGTERM, which the window raises when it finds itself gone.
    EXPECT_EQ(WEXITSTATUS(rc), StatusOf("TERM")) << "the program did not end by itself";
    const std::string boxes = FileText(report);
    EXPECT_EQ(boxes.find("File was burn"), std::string::npos) << "a box without a window: " << boxes;
    ExpectBoardLeftIdle(FileText(log));
}
