// A production run killed (SIGKILL: no handler, no closing words) at every
// stage of a chip: the counter file never lets a number be given twice,
// and the log holds every chip that finished before. And Ctrl-C during a
// round with two boards: both stop at their next stop point, idle and
// safe, and the log says "stopped" for each.
//
// zandor-cli stops itself (SIGSTOP) at the point the test names in
// ZANDOR_TEST_STOP_AT=CHIP:POINT; the test sees it stopped and signals it
// there, so each stage is hit however busy the machine is.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <set>

#include "tests/cli/CliSupport.h"

extern char** environ;

namespace {

// Starts zandor-cli with ZANDOR_TEST_STOP_AT set, and waits until it has
// stopped itself there. -1 when it ended instead (its status in *ended).
pid_t StartAndStopAt(const zt::Scratch& dir, const std::vector<std::string>& args, const std::string& stopAt,
                     const std::string& input, int* ended)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back("ZANDOR_TEST_STOP_AT=" + stopAt);
    std::vector<std::string> strings{zt::CliPath()};
    strings.insert(strings.end(), args.begin(), args.end());
    const pid_t pid = zt::Start(strings, input, dir.file(".stdout"), dir.file(".stderr"), &env);
    EXPECT_GE(pid, 0);
    int status = 0;
    while (waitpid(pid, &status, WUNTRACED) < 0) {
    }
    if (WIFSTOPPED(status))
        return pid;
    *ended = status;
    return -1;
}

int ExitOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// The serial numbers a log names, in its order.
std::vector<std::string> SerialsOf(const std::string& log)
{
    std::vector<std::string> serials;
    const auto lines = zt::ReadLines(log);
    for (size_t i = 1; i < lines.size(); ++i) {
        // time,"board",detail,chip,signature,image,sha,sum,serial,...: the
        // board's quoted fields hold commas, so count from the end.
        std::vector<std::string> f;
        std::string field;
        bool quoted = false;
        for (const char c : lines[i]) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted) {
                f.push_back(field);
                field.clear();
            } else
                field += c;
        }
        f.push_back(field);
        EXPECT_EQ(f.size(), 13u) << lines[i];
        if (f.size() == 13)
            serials.push_back(f[8] + " " + f[9]);
    }
    return serials;
}

} // namespace

TEST(CliProductionKill, NoSerialNumberTwiceAfterSigkillAtAnyStage)
{
    for (const char* point : {"counter", "signature", "erase", "write", "mid-write", "verify", "lock", "log"}) {
        SCOPED_TRACE(point);
        zt::Scratch dir;
        zt::WriteText(dir.file("fw.hex"), zt::HexImage(zt::Pattern(0x0000, 512, 3)));
        zt::WriteText(dir.file("enter.txt"), "\n\n\n");
        const std::string counter = dir.file("counter"), log = dir.file("run.csv");
        const std::vector<std::string> args{"-p", "AT89C2051", "--mhz", "2394.9", "--port",
                                            "sim:time=virtual,file=" + dir.file("c%n.chip"), "production",
                                            dir.file("fw.hex"), "--serial", "07FE:2:be", "--serial-start", "100",
                                            "--lock", "1", "--count", "3", "--log", log, "--serial-file", counter};
        int ended = 0;
        const pid_t pid = StartAndStopAt(dir, args, std::string("2:") + point, dir.file("enter.txt"), &ended);
        ASSERT_GE(pid, 0) << "zandor-cli ended (" << ExitOf(ended) << ") before " << point << ": "
                          << zt::ReadText(dir.file(".stderr"));
        kill(pid, SIGKILL);
        EXPECT_EQ(zt::WaitStatus(pid), 128 + SIGKILL);

        // Chip 1 finished and is logged; chip 2 had taken 101, so the file
        // names 102 whatever the stage.
        EXPECT_EQ(SerialsOf(log), std::vector<std::string>{"00100 verified and locked"});
        EXPECT_EQ(zt::ReadText(counter), "next 102\n");

        // The next run goes on after the killed one's number.
        const auto again = zt::RunCliProgram(
            dir, {"-p", "AT89C2051", "--mhz", "2394.9", "--port", "sim:time=virtual,file=" + dir.file("d.chip"),
                  "production", dir.file("fw.hex"), "--serial", "07FE:2:be", "--count", "1", "--log", log,
                  "--serial-file", counter});
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(SerialsOf(log), (std::vector<std::string>{"00100 verified and locked", "00102 verified"}));
        const auto chip = zt::LoadChip(dir.file("d.chip"));
        EXPECT_EQ(chip.memory[0x07FE], 0x00);
        EXPECT_EQ(chip.memory[0x07FF], 102);
    }
}

TEST(CliProductionKill, CtrlCDuringARoundStopsBothBoardsIdle)
{
    zt::Scratch dir;
    zt::WriteText(dir.file("fw.hex"), zt::HexImage(zt::Pattern(0x0000, 600, 3)));
    zt::WriteText(dir.file("enter.txt"), "\n\n");
    const std::string log = dir.file("run.csv"), logA = dir.file("a.log"), logB = dir.file("b.log");
    // Real time: a chip takes seconds, so when the first board has written
    // its first record of chip 2 the other is in the middle of its own.
    const std::vector<std::string> args{
        "-p", "AT89C2051", "--port", "ftdi:sim,file=" + dir.file("a%n.chip") + ",log=" + logA, "--port",
        "ftdi:sim,file=" + dir.file("b%n.chip") + ",log=" + logB, "production", dir.file("fw.hex"), "--count", "3",
        "--log", log, "--mhz", "2394.9"};
    int ended = 0;
    const pid_t pid = StartAndStopAt(dir, args, "2:mid-write", dir.file("enter.txt"), &ended);
    ASSERT_GE(pid, 0) << "zandor-cli ended (" << ExitOf(ended) << "): " << zt::ReadText(dir.file(".stderr"));
    kill(pid, SIGINT);
    kill(pid, SIGCONT);
    EXPECT_EQ(zt::WaitStatus(pid), 130) << zt::ReadText(dir.file(".stderr"));

    const auto serials = SerialsOf(log);
    EXPECT_EQ(serials, (std::vector<std::string>{" verified", " verified", " stopped", " stopped"}));
    const std::string out = zt::ReadText(dir.file(".stdout"));
    EXPECT_NE(out.find("board 1, chip 2: stopped on request; the board was left idle; "), std::string::npos) << out;
    EXPECT_NE(out.find("board 2, chip 2: stopped on request; the board was left idle; "), std::string::npos) << out;
    EXPECT_NE(out.find("production: 2 passed, 0 failed, 2 stopped"), std::string::npos) << out;
    EXPECT_NE(out.find("production: stopped by a signal; every board was left idle"), std::string::npos) << out;
    for (const auto& boardLog : {logA, logB}) {
        const auto lines = zt::ReadLines(boardLog);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("board left idle and safe"), std::string::npos) << lines.back();
    }
}
