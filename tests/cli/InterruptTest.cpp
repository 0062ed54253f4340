// A signal while a chip is being written (Ctrl-C, kill, a closed terminal,
// SIGUSR1, SIGALRM): the run ends after the byte in hand with the closing
// sequence, so the board is left idle with 12 V off, and the script sees
// exit status 128 + the signal. A signal during the start-up stops the
// command before it sends anything to the chip.
//
// The runs in real time take a clock of 500 MHz: one delay unit then stays
// well inside the chip's 110 us programming pulse also in a sanitizer
// build, whose count-down is several times slower.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "tests/cli/CliSupport.h"

namespace {

pid_t Spawn(std::vector<std::string> strings, const std::string& errPath = "/dev/null")
{
    strings.insert(strings.begin(), zt::CliPath());
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

int Wait(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(CliInterrupt, WriteStopsWithTheBoardIdle)
{
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM}) {
        SCOPED_TRACE(strsignal(sig));
        zt::Scratch dir;
        zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0, 1024)));
        const std::string trace = dir.file("t.txt"), log = dir.file("board.log");
        const pid_t pid = Spawn({"--chip", "AT89C1051", "--port", "sim:time=real,log=" + log, "--mhz", "500",
                                 "--trace", trace, "-q", "write", dir.file("image.hex")},
                                dir.file("err.txt"));
        // Once a few bytes have gone to the board (real waits: about 5 s for
        // the whole image), the signal comes.
        size_t lines = 0;
        bool ended = false;
        while (!ended && (lines = zt::ReadLines(trace).size()) < 400) {
            int status = 0;
            ended = waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(ended) << "zandor-cli ended before the signal";
        kill(pid, sig);
        EXPECT_EQ(Wait(pid), 128 + sig);

        const auto t = zt::ReadLines(trace);
        ASSERT_GT(t.size(), lines);
        const std::vector<std::string> closing{"W 80", "DELAY 1", "C 05", "DELAY 1", "D 07", "W 00", "C 27"};
        EXPECT_EQ(std::vector<std::string>(t.end() - 7, t.end()), closing);
        EXPECT_LT(t.size(), 1024u * 20u) << "the write did not run to its end";
        const std::string board = zt::ReadText(log);
        EXPECT_GT(board.rfind("12 V switched off"), board.rfind("12 V switched on")) << board;
        // One line says so, and what the chip holds.
        const std::string err = zt::ReadText(dir.file("err.txt"));
        EXPECT_EQ(err.rfind("zandor-cli: stopped on request; the board was left idle; the chip was not erased and "
                            "holds the image up to 0x0",
                            0),
                  0u)
            << err;
        EXPECT_EQ(zt::CountOf(err, "\n"), 1u) << err;
    }
}

TEST(CliInterrupt, SignalDuringStartUpSendsNothingToTheChip)
{
    zt::Scratch dir;
    const std::string chip = dir.file("board.chip"), trace = dir.file("t.txt");
    // No --mhz: the start-up measures the clock for half a second.
    const pid_t pid = Spawn({"--chip", "AT89C2051", "--port", "sim:time=virtual,file=" + chip, "--trace", trace,
                             "lock", "1,2"});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    kill(pid, SIGINT);
    EXPECT_EQ(Wait(pid), 130);
    for (const auto& line : zt::ReadLines(trace))
        EXPECT_NE(line, "W CC") << "a lock bit went to the chip";
    EXPECT_EQ(zt::LoadChip(chip).lockBits, 0);
}
