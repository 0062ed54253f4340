// A signal while a chip is being written (Ctrl-C, kill, a closed terminal,
// SIGUSR1, SIGALRM): the run ends after the byte in hand with the closing
// sequence, so the board is left idle with 12 V off, and the script sees
// exit status 128 + the signal. A signal during the start-up stops the
// command before it sends anything to the chip.
//
// The write runs on the simulated board in virtual time and writes its
// trace into a pipe that the test reads: the trace is written between
// bytes, so zandor-cli waits there whenever the test stops reading. The
// signal thus comes in the middle of the write however busy the machine is.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>

#include "tests/cli/CliSupport.h"
#include "tests/cli/TracePipe.h"

namespace {

pid_t Spawn(std::vector<std::string> strings, const std::string& errFile)
{
    strings.insert(strings.begin(), zt::CliPath());
    const pid_t pid = zt::Start(strings, "", "/dev/null", errFile);
    EXPECT_GE(pid, 0) << "cannot start " << strings[0];
    return pid;
}

// The exit status; a run that was killed or ended otherwise than expected
// says why, with what zandor-cli wrote to standard error.
int Wait(pid_t pid, const std::string& errFile)
{
    const int status = zt::WaitRaw(pid);
    EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status) << "; zandor-cli said: "
                                   << zt::ReadText(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(CliInterrupt, WriteStopsWithTheBoardIdle)
{
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM}) {
        SCOPED_TRACE(strsignal(sig));
        zt::Scratch dir;
        zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0, 2048)));
        const std::string fifo = dir.file("trace"), log = dir.file("board.log"), err = dir.file("err.txt");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const pid_t pid = Spawn({"--chip", "AT89C2051", "--port", "sim:time=virtual,log=" + log, "--mhz", "500",
                                 "--trace", fifo, "-q", "write", dir.file("image.hex")},
                                err);
        zt::TraceReader trace(fifo);
        ASSERT_TRUE(trace.ok()) << "zandor-cli never began its trace: " << zt::ReadText(err);
        // A few hundred bytes into the write (about 25 lines a byte), stop
        // reading: zandor-cli goes on at most until the pipe is full, and
        // waits there at a stop point.
        trace.read(8000);
        ASSERT_EQ(trace.lines.size(), 8000u) << "zandor-cli ended early: " << zt::ReadText(err);
        kill(pid, sig);
        trace.readAll();
        EXPECT_EQ(Wait(pid, err), 128 + sig) << zt::ReadText(err);

        zt::ExpectWriteStoppedWithTheBoardIdle(trace.lines, zt::ReadText(log), zt::ReadText(err));
    }
}

TEST(CliInterrupt, SignalDuringStartUpSendsNothingToTheChip)
{
    zt::Scratch dir;
    const std::string chip = dir.file("board.chip"), fifo = dir.file("trace"), err = dir.file("err.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // No --mhz: the start-up measures the clock for half a second.
    const pid_t pid = Spawn({"--chip", "AT89C2051", "--port", "sim:time=virtual,file=" + chip, "--trace", fifo,
                             "lock", "1,2"},
                            err);
    // zandor-cli waits in the opening of its trace, its signal handling set
    // up, until the pipe is opened here: the signal comes before the port
    // is opened however busy the machine is.
    zt::TraceReader trace(fifo);
    ASSERT_TRUE(trace.ok()) << "zandor-cli never began its trace: " << zt::ReadText(err);
    kill(pid, SIGINT);
    trace.readAll();
    EXPECT_EQ(Wait(pid, err), 130);
    for (const auto& line : trace.lines)
        EXPECT_NE(line, "W CC") << "a lock bit went to the chip";
    EXPECT_EQ(zt::LoadChip(chip).lockBits, 0);
}
