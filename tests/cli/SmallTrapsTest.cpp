// Small things new users trip over, one row each: what they typed (and
// which files lay there before), the exit status, the line zandor-cli said,
// and which files exist afterwards. A comma in a chip file's folder, an
// empty file named as the chip file, a lock file that a killed run left,
// d51.exe missing, an adapter pulled out during a read-out, the stages -vv
// names, the wording of the lock bits, and /? for the help.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/KeyValueList.h"
#include "platform/Realtime.h"
#include "port/FtdiOptions.h"
#include "words/FailureWords.h"
#include "tests/cli/CliSupport.h"

namespace {

namespace fs = std::filesystem;

// "@" in a row stands for the row's own scratch folder (zt::InFolder).
using zt::InFolder;

struct Row {
    const char* name;
    std::vector<std::string> before;   // files made first: "NAME" (empty) or "NAME=TEXT"; a trailing '/' makes a folder
    std::vector<std::string> args;     // after zandor-cli
    int status;
    std::string said;                  // a whole line of standard output or standard error
    std::vector<std::string> exist, absent;
    bool lonely = false;               // zandor-cli copied alone into @bin/, without d51.exe
};

const std::string kChip = "AT89C2051";
const std::string kImage = ":03000000020003F8\r\n:00000001FF\r\n";

std::vector<std::string> Sim(const std::string& file, std::vector<std::string> rest)
{
    return zt::Join({"-p", kChip, "--port", "sim:time=virtual,file=" + file, "--mhz", "2394.9"}, rest);
}

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows{
        {"comma_in_quotes", {"a, b/"}, Sim("\"@a, b/chip.sim\"", {"write", "@fw.hex"}), 0,
         "write: all 3 bytes match", {"a, b/chip.sim"}, {"a"}},
        {"comma_as_2C", {"a, b/"}, Sim("@a%2C b/chip.sim", {"write", "@fw.hex"}), 0, "write: all 3 bytes match",
         {"a, b/chip.sim"}, {"a"}},
        {"comma_through_the_adapter_model", {"a, b/"},
         {"-p", kChip, "--port", "ftdi:sim,time=virtual,file=\"@a, b/chip.sim\"", "write", "@fw.hex"}, 0,
         "write: all 3 bytes match", {"a, b/chip.sim"}, {"a"}},
        {"quote_not_closed", {"a, b/"}, Sim("\"@a, b/chip.sim", {"write", "@fw.hex"}), 2,
         "zandor-cli: --port sim:time=virtual,file=\"@a, b/chip.sim: sim: the quote that opens the value of 'file' "
         "is not closed",
         {}, {"a, b/chip.sim", "a"}},
        {"text_after_the_quote", {"a, b/"}, Sim("\"@a, b\"/chip.sim", {"write", "@fw.hex"}), 2,
         "zandor-cli: --port sim:time=virtual,file=\"@a, b\"/chip.sim: sim: the value of 'file' goes on after its "
         "closing quote",
         {}, {"a, b/chip.sim"}},
        {"empty_chip_file_is_blank", {"board.chip"}, Sim("@board.chip", {"blank"}), 0,
         "blank: every byte of AT89C2051 reads FF", {"board.chip"}, {}},
        {"empty_chip_file_takes_a_write", {"board.chip"}, Sim("@board.chip", {"write", "@fw.hex"}), 0,
         "write: all 3 bytes match", {"board.chip"}, {}},
        // A run killed with -9 leaves its lock file: the next run takes it
        // without a word and removes it at its end.
        {"stale_lock_file", {"chip.sim.lock=999999\n"}, Sim("@chip.sim", {"erase"}), 0, "erase: AT89C2051 erased",
         {"chip.sim"}, {"chip.sim.lock"}},
        {"d51_missing", {}, {"disasm", "@fw.hex"}, 2,
         "zandor-cli: cannot find d51.exe: looked for @bin/d51.exe and @libexec/zandor/d51.exe", {}, {}, true},
        {"adapter_lost_in_a_read_out", {},
         {"-p", kChip, "--port", "ftdi:sim,unplug=10,time=virtual,file=@chip.sim", "read", "@out.hex"}, 2,
         "zandor-cli: the USB adapter stopped answering during the read-out (unplugged?): the adapter left the USB "
         "bus; the closing sequence was sent as far as the port answered; the read-out is incomplete; the chip is "
         "unchanged",
         {}, {"out.hex"}},
        {"vv_names_the_erase", {}, Sim("@chip.sim", {"-vv", "cwv", "@fw.hex"}), 0, "erase: begins", {"chip.sim"}, {}},
        {"vv_ends_the_erase", {}, Sim("@chip.sim", {"-vv", "cwv", "@fw.hex"}), 0,
         "erase: done; the closing sequence left the board idle", {"chip.sim"}, {}},
        {"vv_names_the_lock_bits", {}, Sim("@chip.sim", {"-vv", "lock", "1"}), 0, "lock: begins", {"chip.sim"}, {}},
        {"one_lock_bit", {}, Sim("@chip.sim", {"lock", "1"}), 0,
         "lock: lock bit 1 programmed (the chip cannot report it back)", {"chip.sim"}, {}},
        {"two_lock_bits", {}, Sim("@chip.sim", {"lock", "2,1"}), 0,
         "lock: lock bits 1, 2 programmed (the chip cannot report them back)", {"chip.sim"}, {}},
        {"slash_question_mark", {}, {"/?"}, 0, "Usage: zandor-cli [OPTIONS] COMMAND [ARGS]", {}, {}},
    };
    return rows;
}

using zt::HasLine;

class CliSmallTraps : public ::testing::TestWithParam<size_t> {};

TEST_P(CliSmallTraps, StatusLineAndFiles)
{
    const Row& row = Rows()[GetParam()];
    zt::Scratch scratch;
    const std::string dir = scratch.dir();
    zt::WriteText(dir + "fw.hex", kImage);
    for (const std::string& f : row.before) {
        const size_t eq = f.find('=');
        const std::string name = f.substr(0, eq);
        if (name.back() == '/')
            fs::create_directories(dir + name);
        else
            zt::WriteText(dir + name, eq == std::string::npos ? "" : f.substr(eq + 1));
    }
    std::vector<std::string> args{row.lonely ? dir + "bin/zandor-cli" : zt::CliPath()};
    if (row.lonely) {
        fs::create_directories(dir + "bin");
        fs::copy_file(zt::CliPath(), dir + "bin/zandor-cli");
    }
    for (const std::string& a : row.args)
        args.push_back(InFolder(a, dir));
    const std::string audit = dir + "audit.txt";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("ZANDOR_BOARD_AUDIT=", 0) != 0)
            env.push_back(*e);
    env.push_back("ZANDOR_BOARD_AUDIT=" + audit);
    const pid_t pid = zt::Start(args, "/dev/null", dir + ".stdout", dir + ".stderr", &env);
    ASSERT_GE(pid, 0);
    const int status = zt::WaitStatus(pid);
    const std::string out = zt::ReadText(dir + ".stdout"), err = zt::ReadText(dir + ".stderr");

    EXPECT_EQ(status, row.status) << out << err;
    const std::string said = InFolder(row.said, dir);
    EXPECT_TRUE(HasLine(out, said) || HasLine(err, said)) << "wanted the line: " << said << "\n" << out << err;
    for (const std::string& f : row.exist)
        EXPECT_TRUE(fs::exists(dir + f)) << f;
    for (const std::string& f : row.absent)
        EXPECT_FALSE(fs::exists(dir + f)) << f;
    EXPECT_EQ(zt::ReadText(audit), "") << "the board was left with 12 V on or a mode latched";
    EXPECT_EQ(err.find("lock file"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Rows, CliSmallTraps, ::testing::Range<size_t>(0, Rows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return Rows()[info.param].name; });

// What an empty chip file holds once a run has kept the chip in it: an
// erased chip of the --chip type without lock bits.
TEST(CliSmallTrapsChipFile, AnEmptyChipFileIsABlankChip)
{
    zt::Scratch dir;
    zt::WriteText(dir.file("board.chip"), "");
    const auto r = zt::RunCliProgram(dir, zt::Join(zt::SimArgs("AT89C4051", dir.file("board.chip")), {"blank"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto chip = zt::LoadChip(dir.file("board.chip"));
    EXPECT_EQ(chip.chip, "AT89C4051");
    EXPECT_EQ(chip.lockBits, 0);
    EXPECT_EQ(chip.memory, std::vector<uint8_t>(4096, 0xFF));
}

// The --port lists take a quoted value or %2C for a comma, the same way for
// the simulated board and the adapter; faulty quotes are named.
TEST(CliSmallTrapsLists, QuotesAndEscapedCommas)
{
    struct Case {
        const char* list;
        std::vector<std::pair<std::string, std::string>> items;   // key, value
        zandor::QuoteFault quote;                                  // of the first faulty item
    };
    const std::vector<Case> cases{
        {"chip=AT89C4051,file=/tmp/x", {{"chip", "AT89C4051"}, {"file", "/tmp/x"}}, zandor::QuoteFault::None},
        {"file=\"C:\\a, b\\chip.sim\",time=virtual", {{"file", "C:\\a, b\\chip.sim"}, {"time", "virtual"}}, zandor::QuoteFault::None},
        {"file=C:\\a%2C b\\chip.sim", {{"file", "C:\\a, b\\chip.sim"}}, zandor::QuoteFault::None},
        {"file=a%2cb%2", {{"file", "a,b%2"}}, zandor::QuoteFault::None},
        // Inside quotes everything stands as typed, %2C too.
        {"file=\"a%2Cb\"", {{"file", "a%2Cb"}}, zandor::QuoteFault::None},
        {"file=\"\"", {{"file", ""}}, zandor::QuoteFault::None},
        {"file=\"a, b", {{"file", ""}}, zandor::QuoteFault::NotClosed},
        {"file=\"a\"b,chip=X", {{"file", "a"}, {"chip", "X"}}, zandor::QuoteFault::GoesOn},
        // A quote that does not open the value is part of it.
        {"file=a\"b", {{"file", "a\"b"}}, zandor::QuoteFault::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const auto items = zandor::SplitList(c.list);
        ASSERT_EQ(items.size(), c.items.size());
        zandor::QuoteFault quote = zandor::QuoteFault::None;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(std::string(items[i].key), c.items[i].first);
            EXPECT_EQ(items[i].value, c.items[i].second);
            if (quote == zandor::QuoteFault::None)
                quote = items[i].quote;
        }
        EXPECT_EQ(quote, c.quote);
    }
    for (const char* list : {"sim,desc=\"My, adapter\"", "sim,desc=My%2C adapter"}) {
        zandor::FtdiOptions o;
        ASSERT_FALSE(zandor::ParseFtdiOptions(list, &o));
        EXPECT_EQ(o.description, "My, adapter") << list;
    }
    zandor::FtdiOptions o;
    const std::optional<zandor::Failure> failure = zandor::ParseFtdiOptions("desc=\"My, adapter", &o);
    ASSERT_TRUE(failure);
    EXPECT_EQ(zandor::FailureText(*failure, zandor::FaultReader::Cli), "ftdi: the quote that opens the value of 'desc' is not closed");
}

// The real-time hint gives the limits for the lp group, and says to join it.
TEST(CliSmallTrapsRealtime, TheHintSaysToJoinTheLpGroup)
{
    const std::string advice = zandor::RealtimeAdvice();
    EXPECT_NE(advice.find("'@lp - rtprio 10'"), std::string::npos) << advice;
    EXPECT_NE(advice.find("join it with 'sudo adduser $USER lp'"), std::string::npos) << advice;
}

} // namespace
