// The progress bar's line: bytes, percent, elapsed and estimated time left.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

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

// A line never takes the terminal's last column: at 80 columns the bar of a
// 4 KB verify (81 characters in full) gives up cells, and narrower
// terminals lose the times, then the bar; the numbers stay to the last.
TEST(CliProgress, LinesFitTheWidth)
{
    struct Case {
        size_t width;
        std::string expected;
    };
    const std::vector<Case> cases{
        {0, "verify  [########################]  4096/4096 bytes 100%  0:30 elapsed  0:00 left"},
        {81, "verify  [########################]  4096/4096 bytes 100%  0:30 elapsed  0:00 left"},
        {79, "verify  [######################]  4096/4096 bytes 100%  0:30 elapsed  0:00 left"},
        {65, "verify  [########]  4096/4096 bytes 100%  0:30 elapsed  0:00 left"},
        {64, "verify  [##################]  4096/4096 bytes 100%  0:30 elapsed"},
        {54, "verify  [########]  4096/4096 bytes 100%  0:30 elapsed"},
        {53, "verify  [#####################]  4096/4096 bytes 100%"},
        {40, "verify  [########]  4096/4096 bytes 100%"},
        {39, "verify   4096/4096 bytes 100%"},
        {20, "verify   4096/4096 b"},
    };
    for (const auto& c : cases) {
        const std::string line = FormatProgress("verify", 4096, 4096, 30, c.width);
        EXPECT_EQ(line, c.expected) << c.width;
        if (c.width != 0) {
            EXPECT_LE(line.size(), c.width);
        }
    }
    EXPECT_EQ(FormatProgress("write", 96, 0, 2, 12), "write      9");
}

namespace {

std::string Drawn(BarTerminal terminal, const std::function<void(ProgressBar&)>& draw)
{
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    ProgressBar bar(f, true, terminal);
    draw(bar);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

// What a terminal shows of a line after the carriage returns: each "\r"
// writes over the line from its start.
std::string ShownLine(const std::string& bytes)
{
    std::string line;
    size_t column = 0;
    for (char c : bytes) {
        if (c == '\r') {
            column = 0;
            continue;
        }
        if (column < line.size())
            line[column] = c;
        else
            line += c;
        ++column;
    }
    return line;
}

} // namespace

// A terminal without the escape sequences (an old Windows console) gets no
// "\033[K": the bar covers what a longer line left with blanks, and is taken
// off its line with blanks; the bar on an 80-column terminal stays within
// 79 columns either way.
TEST(CliProgress, BlanksWhereTheTerminalTakesNoEscapes)
{
    const std::string blanks = Drawn({80, false}, [](ProgressBar& bar) {
        bar.begin("write");
        bar.update(4096, 4096);
        bar.update(0, 0);   // a shorter line: the bytes done only
        bar.clearLine();
    });
    EXPECT_EQ(blanks.find('\033'), std::string::npos) << blanks;
    EXPECT_EQ(ShownLine(blanks), std::string(79, ' ')) << "the line is left empty";
    std::stringstream pieces(blanks);
    for (std::string piece; std::getline(pieces, piece, '\r');)
        EXPECT_LE(piece.size(), 79u) << "the terminal's last column stays free: " << piece;

    const std::string shorter = Drawn({80, false}, [](ProgressBar& bar) {
        bar.begin("write");
        bar.update(4096, 4096);
        bar.update(5, 0);
    });
    EXPECT_EQ(ShownLine(shorter), "write       5 bytes  0:00 elapsed" + std::string(79 - 33, ' '));

    const std::string escapes = Drawn({80, true}, [](ProgressBar& bar) {
        bar.begin("verify");
        bar.update(4096, 4096);
        bar.clearLine();
    });
    EXPECT_NE(escapes.find("\r\033[K"), std::string::npos) << escapes;
    EXPECT_NE(escapes.find("[######################]  4096/4096"), std::string::npos) << "79 columns: " << escapes;
}
