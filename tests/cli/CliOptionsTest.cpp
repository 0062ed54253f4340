// The command line: what is accepted, what it means, and that everything
// else is refused with a reason.
#include <gtest/gtest.h>

#include "cli/CliMain.h"
#include "cli/CliOptions.h"
#include "words/FailureWords.h"

using namespace zandor;
using namespace zandor::cli;

namespace {

CliOptions Parse(const std::vector<std::string>& args)
{
    CliOptions o;
    const std::optional<Failure> refused = ParseCliOptions(args, o);
    EXPECT_FALSE(refused) << FailureText(*refused, FaultReader::Cli);
    return o;
}

} // namespace

TEST(CliOptions, AcceptedCommandLines)
{
    struct Case {
        std::vector<std::string> args;
        Command command;
        std::string chip;
        std::string file;
    };
    const std::vector<Case> cases{
        {{"probe"}, Command::Probe, "", ""},
        {{"--chip", "AT89C2051", "erase"}, Command::Erase, "AT89C2051", ""},
        {{"--chip=AT89C51-12V", "write", "a.hex"}, Command::Write, "AT89C51-12V", "a.hex"},
        {{"write", "a.hex", "--chip", "at89c51-5v"}, Command::Write, "AT89C51-5V", "a.hex"},
        {{"--chip", "AT89C1051", "read", "-"}, Command::Read, "AT89C1051", "-"},
        {{"--chip", "AT89C4051", "verify", "x.hex"}, Command::Verify, "AT89C4051", "x.hex"},
        {{"--chip", "AT89C4051", "blank"}, Command::Blank, "AT89C4051", ""},
        {{"--chip", "AT89C2051", "cwv", "--", "-odd.hex"}, Command::Cwv, "AT89C2051", "-odd.hex"},
        {{"disasm", "a.hex"}, Command::Disasm, "", "a.hex"},
        {{"-p", "at89c2051", "-P", "sim", "id"}, Command::Id, "AT89C2051", ""},
        {{"-pAT89C4051", "update", "-"}, Command::Update, "AT89C4051", "-"},
        {{"--chip", "AT89C2051", "write", "-"}, Command::Write, "AT89C2051", "-"},
        {{"--chip", "AT89C2051", "--format", "srec", "verify", "-"}, Command::Verify, "AT89C2051", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " ...");
        const CliOptions o = Parse(c.args);
        EXPECT_EQ(o.command, c.command);
        EXPECT_EQ(o.chip ? std::string(o.chip->name) : std::string(), c.chip);
        EXPECT_EQ(o.file, c.file);
    }
}

TEST(CliOptions, SettingsOfTheRun)
{
    const CliOptions plain = Parse({"--chip", "AT89C2051", "erase"});
    EXPECT_EQ(plain.port, "auto");
    EXPECT_EQ(plain.profile, &kStandardTiming);
    EXPECT_FALSE(plain.noBidi || plain.stopOnMismatch || plain.quiet || plain.mhz.has_value());
    EXPECT_TRUE(plain.trace.empty());

    const CliOptions all = Parse({"--chip", "AT89C2051", "--port", "sim:time=virtual", "--trace=t.txt", "--timing",
                                  "short", "--no-bidi", "--stop-on-mismatch", "-q", "--mhz", "2394.9", "erase"});
    EXPECT_EQ(all.port, "sim:time=virtual");
    EXPECT_EQ(all.trace, "t.txt");
    EXPECT_EQ(all.profile, &kShortTiming);
    EXPECT_TRUE(all.noBidi && all.stopOnMismatch && all.quiet);
    ASSERT_TRUE(all.mhz.has_value());
    EXPECT_DOUBLE_EQ(*all.mhz, 2394.9);
    EXPECT_EQ(Parse({"--timing", "standard", "probe"}).profile, &kStandardTiming);

    const CliOptions more = Parse({"-P", "sim", "--exact", "--json", "--check-id", "--format=bin", "-p", "AT89C2051",
                                   "read", "out.dat"});
    EXPECT_EQ(more.port, "sim");
    EXPECT_TRUE(more.exact && more.json && more.checkId);
    EXPECT_EQ(FileFormat(more), ImageFormat::Binary);
    EXPECT_FALSE(plain.exact || plain.json || plain.checkId || plain.format.has_value());
    EXPECT_EQ(FileFormat(Parse({"-p", "AT89C2051", "write", "a.S19"})), ImageFormat::SRecord);
    EXPECT_EQ(FileFormat(Parse({"-p", "AT89C2051", "write", "a.txt"})), ImageFormat::IntelHex);
    EXPECT_EQ(FileFormat(Parse({"-p", "AT89C2051", "write", "-"})), ImageFormat::IntelHex);
    EXPECT_EQ(Parse({"--entry", "100", "--entry", "0x200", "disasm", "a.hex"}).entries.size(), 2u);

    // -v as avrdude takes it: repeated, or several in one word.
    EXPECT_EQ(plain.verbose, 0);
    EXPECT_EQ(Parse({"-v", "probe"}).verbose, 1);
    EXPECT_EQ(Parse({"-vv", "--verbose", "-v", "probe"}).verbose, 4);
    EXPECT_FALSE(plain.noVerify);
    EXPECT_TRUE(Parse({"-p", "AT89C2051", "--no-verify", "write", "a.hex"}).noVerify);

    EXPECT_TRUE(Parse({"--help"}).help);
    EXPECT_TRUE(Parse({"--version"}).version);
}

TEST(CliOptions, RefusedCommandLines)
{
    struct Case {
        std::vector<std::string> args;
        std::string reason;   // a part of the error text
    };
    const std::vector<Case> cases{
        {{}, "no command"},
        {{"flash"}, "unknown command 'flash'"},
        {{"--frobnicate", "probe"}, "unknown option --frobnicate"},
        {{"--quiet=yes", "probe"}, "takes no value"},
        {{"erase"}, "needs --chip"},
        {{"--chip", "AT89C9999", "erase"}, "unknown chip 'AT89C9999'"},
        {{"--chip", "AT89C2051", "write"}, "write needs a file"},
        {{"--chip", "AT89C2051", "write", "a.hex", "b.hex"}, "unexpected argument 'b.hex'"},
        {{"--chip", "AT89C2051", "write", ""}, "empty file name"},
        {{"--chip", "AT89C2051", "blank", "-"}, "unexpected argument"},
        {{"disasm", "-"}, "standard input) is for write, verify, cwv and update"},
        {{"--chip", "AT89C2051", "--chip", "AT89C2051", "erase"}, "--chip is given more than once"},
        {{"-p", "AT89C2051", "--chip=AT89C2051", "erase"}, "--chip is given more than once"},
        {{"-P", "sim", "--port", "sim", "probe"}, "--port is given more than once"},
        {{"-q", "--quiet", "probe"}, "--quiet is given more than once"},
        {{"--exact", "--exact", "probe"}, "--exact is given more than once"},
        {{"-p", "AT89C2051", "--no-verify", "cwv", "a.hex"}, "--no-verify is for write only"},
        {{"-p", "AT89C2051", "--no-verify", "--no-verify", "write", "a.hex"}, "--no-verify is given more than once"},
        {{"-q", "-v", "probe"}, "--quiet and --verbose"},
        {{"-vx", "probe"}, "unknown option -vx"},
        {{"-p"}, "-p needs a value"},
        {{"--format", "elf", "probe"}, "ihex, srec or bin"},
        {{"--format", "bin", "-p", "AT89C2051", "erase"}, "--format is for"},
        {{"--json", "-p", "AT89C2051", "read", "-"}, "standard output"},
        {{"--chip", "AT89C2051", "lock", "1,1"}, "given twice"},
        {{"--mhz", "1e3", "probe"}, "--mhz"},
        {{"--mhz", "0x10", "probe"}, "--mhz"},
        {{"--mhz", "+12", "probe"}, "--mhz"},
        {{"--mhz", " 12", "probe"}, "--mhz"},
        {{"--mhz", "12.5.1", "probe"}, "--mhz"},
        {{"--chip", "AT89C2051", "--no-bidi", "update", "a.hex"}, "--no-bidi"},
        {{"--chip", "AT89C2051", "lock"}, "lock bits"},
        {{"--chip", "AT89C2051", "lock", "3"}, "lock bits 1 and 2 only"},
        {{"--chip", "AT89C2051", "lock", "1,4"}, "is not"},
        {{"--chip", "AT89C2051", "--no-bidi", "read", "a.hex"}, "--no-bidi"},
        {{"--chip", "AT89C2051", "--no-bidi", "verify", "a.hex"}, "--no-bidi"},
        {{"--chip", "AT89C2051", "--no-bidi", "blank"}, "--no-bidi"},
        {{"--timing", "fast", "probe"}, "standard or short"},
        {{"--mhz", "0", "probe"}, "--mhz"},
        {{"--mhz", "2e9", "probe"}, "--mhz"},
        {{"--mhz", "nan", "probe"}, "--mhz"},
        {{"--mhz", "12abc", "probe"}, "--mhz"},
        {{"--port", "", "probe"}, "--port needs"},
        {{"--trace"}, "needs a value"},
        {{"probe", "extra"}, "unexpected argument"},
    };
    for (const auto& c : cases) {
        CliOptions o;
        const std::optional<Failure> refused = ParseCliOptions(c.args, o);
        ASSERT_TRUE(refused) << c.reason;
        const std::string error = FailureText(*refused, FaultReader::Cli);
        EXPECT_NE(error.find(c.reason), std::string::npos) << "error: " << error << "\nexpected: " << c.reason;
    }
}

TEST(CliOptions, LockBitLists)
{
    struct Case {
        const char* text;
        bool ok;
        bool b1, b2, b3;
    };
    const std::vector<Case> cases{
        {"1", true, true, false, false},   {"2", true, false, true, false},  {"1,2", true, true, true, false},
        {"3,1", true, true, false, true},  {"1,1", false, false, false, false}, {"1,2,3", true, true, true, true},
        {"", false, false, false, false},  {"0", false, false, false, false}, {"1,", false, false, false, false},
        {",2", false, false, false, false}, {"12", false, false, false, false}, {"1;2", false, false, false, false},
        {"1, 2", false, false, false, false},
    };
    for (const auto& c : cases) {
        bool bits[3] = {false, false, false};
        std::string error;
        EXPECT_EQ(ParseLockBits(c.text, bits, &error), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(bits[0], c.b1) << c.text;
            EXPECT_EQ(bits[1], c.b2) << c.text;
            EXPECT_EQ(bits[2], c.b3) << c.text;
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(CliOptions, SimulatedSocketHoldsTheChosenChip)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"sim", "sim:chip=AT89C4051"},
        {"sim:", "sim:chip=AT89C4051"},
        {"sim:time=virtual", "sim:time=virtual,chip=AT89C4051"},
        {"sim:file=a.chip,time=virtual", "sim:file=a.chip,time=virtual,chip=AT89C4051"},
        {"sim:chip=AT89C2051,time=virtual", "sim:chip=AT89C2051,time=virtual"},
        {"sim:time=virtual,chip=AT89C2051", "sim:time=virtual,chip=AT89C2051"},
        {"auto", "auto"},
        {"parport0", "parport0"},
        {"simulator", "simulator"},
        // The simulated board behind the adapter model too.
        {"ftdi:sim", "ftdi:sim,chip=AT89C4051"},
        {"ftdi:sim,time=virtual", "ftdi:sim,time=virtual,chip=AT89C4051"},
        {"ftdi:sim,chip=AT89C2051", "ftdi:sim,chip=AT89C2051"},
        {"ftdi:serial=FT1234", "ftdi:serial=FT1234"},
    };
    for (const auto& [port, expected] : cases)
        EXPECT_EQ(WithChipInSocket(port, "AT89C4051"), expected) << port;
}

// Where the window programs are not built (Windows, for now), the help
// compares zandor-cli with no window; /? asks for it as --help does.
TEST(CliOptions, UsageWithoutTheWindowNamesNoWindow)
{
    const std::string withWindow = CliUsage(true), alone = CliUsage(false);
    for (const char* word : {"the window", "zandor2"}) {
        EXPECT_NE(withWindow.find(word), std::string::npos) << word;
        EXPECT_EQ(alone.find(word), std::string::npos) << word << "\n" << alone;
    }
    for (const char* word : {"probe the port;", "--no-verify", "--exact", "--timing standard|short", "short (faster"})
        EXPECT_NE(alone.find(word), std::string::npos) << word;
    for (const auto& args : std::vector<std::vector<std::string>>{{"/?"}, {"-p", "AT89C2051", "/?", "erase"}}) {
        CliOptions o;
        EXPECT_FALSE(ParseCliOptions(args, o));
        EXPECT_TRUE(o.help);
    }
}

TEST(CliOptions, UsageNamesEveryCommandAndOption)
{
    const std::string usage = CliUsage();
    for (const char* word : {"probe", "erase", "write FILE", "read FILE", "verify FILE", "blank", "lock BITS",
                             "cwv FILE", "disasm FILE", "update FILE", "id", "--format", "--exact", "--check-id",
                             "--json", "-p, --chip", "-P SPEC", "srec", ".bin", "--chip", "--port", "--trace", "--timing", "--no-bidi",
                             "--stop-on-mismatch", "--quiet", "--help", "--version", "--mhz", "Exit status"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}
