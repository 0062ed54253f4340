// Ctrl-C while a chip is being written: the run ends after the record in
// hand with the closing sequence, so the board is left idle, and the script
// sees exit status 130.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "tests/cli/CliSupport.h"

TEST(CliInterrupt, WriteStopsWithTheBoardIdle)
{
    zt::Scratch dir;
    zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0, 1024)));
    const std::string trace = dir.file("t.txt");
    std::vector<std::string> strings{zt::CliPath(), "--chip", "AT89C1051", "--port", "sim:time=real", "--mhz", "2394.9",
                                     "--trace", trace, "-q", "write", dir.file("image.hex")};
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);

    // Once a few bytes have gone to the board (real waits: about 5 s for
    // the whole image), the user presses Ctrl-C.
    size_t lines = 0;
    while ((lines = zt::ReadLines(trace).size()) < 400) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            FAIL() << "zandor-cli ended before it was interrupted";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGINT);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 130);

    const auto t = zt::ReadLines(trace);
    ASSERT_GT(t.size(), lines);
    const std::vector<std::string> closing{"W 80", "DELAY 1", "C 05", "DELAY 1", "D 07", "W 00", "C 27"};
    EXPECT_EQ(std::vector<std::string>(t.end() - 7, t.end()), closing);
    EXPECT_LT(t.size(), 1024u * 20u) << "the write did not run to its end";
}
