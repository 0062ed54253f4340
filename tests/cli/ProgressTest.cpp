// The progress bar's line: bytes, percent, elapsed and estimated time left.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "cli/Progress.h"

using namespace zandor::cli;

TEST(CliProgress, Durations)
{
    const std::vector<std::pair<double, std::string>> cases{
        {0, "0:00"},      {4.4, "0:04"},      {4.6, "0:05"},        {59.5, "1:00"},  {754, "12:34"},
        {3723, "1:02:03"}, {-1, "--:--"},     {1e12, "--:--"},      {std::nan(""), "--:--"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FormatDuration(seconds), text) << seconds;
}

TEST(CliProgress, Lines)
{
    struct Case {
        const char* stage;
        uint32_t done, total;
        double elapsed;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"write", 0, 2048, 0, "write   [........................]     0/2048 bytes   0%  0:00 elapsed  --:-- left"},
        {"write", 512, 2048, 5, "write   [######..................]   512/2048 bytes  25%  0:05 elapsed  0:15 left"},
        {"verify", 2048, 2048, 30, "verify  [########################]  2048/2048 bytes 100%  0:30 elapsed  0:00 left"},
        // More done than the total (a text with more bytes than counted) stays at the total.
        {"read", 5000, 4096, 1, "read    [########################]  4096/4096 bytes 100%  0:01 elapsed  0:00 left"},
        {"write", 96, 0, 2, "write      96 bytes  0:02 elapsed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatProgress(c.stage, c.done, c.total, c.elapsed), c.expected);
}

TEST(CliProgress, DrawsOnlyWhenEnabledAndEndsItsLine)
{
    for (const bool enabled : {false, true}) {
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        ProgressBar bar(f, enabled);
        bar.begin("write");
        bar.update(16, 32);
        bar.clearLine();
        bar.update(32, 32);
        bar.end();
        std::rewind(f);
        std::string text;
        for (int c; (c = std::fgetc(f)) != EOF;)
            text += static_cast<char>(c);
        std::fclose(f);
        if (!enabled) {
            EXPECT_TRUE(text.empty());
            continue;
        }
        EXPECT_NE(text.find("16/32 bytes  50%"), std::string::npos) << text;
        EXPECT_NE(text.find("\r\033[K"), std::string::npos) << "the bar is taken off its line for a message";
        EXPECT_NE(text.find("32/32 bytes 100%"), std::string::npos) << text;
        EXPECT_EQ(text.back(), '\n');
    }
}
