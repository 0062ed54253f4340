// The options after "sim:": what the board accepts, and a clear reason for
// what it refuses.

#include <gtest/gtest.h>

#include "sim/SimulatedBoard.h"
#include "words/FailureWords.h"

namespace {

struct GoodCase {
    const char* options;
    const char* chip;
    const char* describe;
};

const GoodCase kGood[] = {
    {"", "AT89C2051", "simulated board, AT89C2051 in the socket"},
    {"chip=AT89C51-12V", "AT89C51-12V", "simulated board, AT89C51-12V in the socket"},
    {"chip=AT89C51-5V,time=virtual", "AT89C51-5V", "simulated board, AT89C51-5V in the socket"},
    {"chip=AT89C1051,probe=spp", "AT89C1051", "simulated board, AT89C1051 in the socket"},
    {"chip=AT89C4051,probe=nopullup,time=real", "AT89C4051", "simulated board, AT89C4051 in the socket"},
    {"chip=at89c1051", "AT89C1051", "simulated board, AT89C1051 in the socket"},   // any case
    {"time=virtual,,probe=bidi,", "AT89C2051", "simulated board, AT89C2051 in the socket"},
    {"fault=stuck:D7=1,fault=droppulse:50:123,fault=nochip", "AT89C2051", "simulated board, empty socket"},
    {"fault=droppulse:0:0", "AT89C2051", "simulated board, AT89C2051 in the socket"},
    // Chip names in any case, as the command line's --chip takes them.
    {"chip=at89c2051", "AT89C2051", "simulated board, AT89C2051 in the socket"},
    {"chip=At89c51-5v", "AT89C51-5V", "simulated board, AT89C51-5V in the socket"},
};

TEST(Options, AcceptedOptionsMakeTheBoard)
{
    for (const auto& c : kGood) {
        SCOPED_TRACE(c.options);
        auto board = zandor::SimulatedBoard::create(c.options).board;
        ASSERT_TRUE(board);
        EXPECT_EQ(board->chipName(), c.chip);
        EXPECT_EQ(board->describe(), c.describe);
    }
}

struct BadCase {
    const char* options;
    const char* mentions;   // the error names what is wrong
};

const BadCase kBad[] = {
    {"chip=AT89C52", "AT89C52"},
    {"chip=at89c2051x", "at89c2051x"},
    {"chip=", "unknown chip"},
    {"chipp=AT89C2051", "chipp"},
    {"AT89C2051", "KEY=VALUE"},
    {"=AT89C2051", "KEY=VALUE"},
    {"probe=ecp", "ecp"},
    {"time=fast", "fast"},
    {"file=", "path"},
    {"log=", "path"},
    {"vcd=", "path"},
    {"fault=melted", "melted"},
    {"fault=stuck:D8=0", "stuck:D8=0"},
    {"fault=stuck:D1=2", "stuck:D1=2"},
    {"fault=stuck:D1", "stuck:D1"},
    {"fault=stuck:Dx=1", "stuck:Dx=1"},
    {"fault=droppulse:101:1", "droppulse:101:1"},
    {"fault=droppulse:-5:1", "droppulse:-5:1"},
    {"fault=droppulse:10", "droppulse:10"},
    {"fault=droppulse:10:", "droppulse:10:"},
    {"fault=droppulse:10:99999999999999999999999", "droppulse"},
    {"fault=nochip@0", "nochip@<chip number, from 1>"},
    {"fault=nochip@two", "nochip@two"},
    {"fault=nochip@", "nochip@"},
    {"log=/nonexistent-dir/x.log", "/nonexistent-dir/x.log"},
    {"vcd=/nonexistent-dir/x.vcd", "/nonexistent-dir/x.vcd"},
};

TEST(Options, RefusedOptionsSayWhatIsWrong)
{
    for (const auto& c : kBad) {
        SCOPED_TRACE(c.options);
        const zandor::SimBoardOpened opened = zandor::SimulatedBoard::create(c.options);
        EXPECT_FALSE(opened.board);
        ASSERT_TRUE(opened.failure);
        const std::string error = zandor::FailureText(*opened.failure, zandor::FaultReader::Cli);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

} // namespace
