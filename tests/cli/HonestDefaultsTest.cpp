// What zandor-cli does by default when the user's request and the board
// disagree: a chip of another type, a file that holds more or less than an
// image, a board without pull-ups, a chip that took nothing. Each case says
// what the user typed, the exit status, the line that explains it, whether
// the port saw any traffic and whether the simulated chip changed.
#include "tests/cli/CliSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "cli/ChipJobs.h"
#include "cli/Console.h"

namespace {

using zt::Join;
using zt::RunCliProgram;

// The files of one case: an image of 8 bytes, the same image twice joined,
// text that is no image, and a chip file holding the image on an AT89C2051.
struct Files {
    zt::Scratch dir;
    std::string chip = dir.file("board.chip");
    std::string trace = dir.file("port.trace");

    Files()
    {
        const std::string image = zt::HexImage(zt::Pattern(0, 8));
        zt::WriteText(dir.file("a.hex"), image);
        zt::WriteText(dir.file("other.hex"), zt::HexImage(zt::Pattern(0, 8, 3)));
        zt::WriteText(dir.file("ab.hex"), image + zt::HexImage(zt::Pattern(0x100, 8)));
        std::string z = image;
        z[0] = 'Z';
        zt::WriteText(dir.file("z.hex"), z);
        zt::WriteText(dir.file("bom.hex"), "\xEF\xBB\xBF" + image);
        zt::WriteText(dir.file("blink.rel"), "XL2\nH 9 areas 3 global symbols\nM blink\n");
        // Records out of address order, as sdcc writes them.
        zt::WriteText(dir.file("sdcc.hex"), ":0400100001020304E2\r\n:0400000011121314B2\r\n:00000001FF\r\n");
        const auto made = RunCliProgram(dir, Join(zt::SimArgs("AT89C2051", chip), {"cwv", dir.file("a.hex")}));
        EXPECT_EQ(made.status, 0) << made.err;
    }
};

struct Case {
    const char* what;
    std::vector<std::string> args;   // after --mhz and --trace; "@" stands for the scratch folder
    std::string port;                // "" : the AT89C2051 in board.chip
    int status;
    std::string said;                // a line (or the start of one) on standard output or error
    bool traffic;                    // the port saw any access
    bool chipChanged;
};

std::string InFolder(const std::string& arg, const Files& f)
{
    return zt::InFolder(arg, f.dir.file(""));
}

TEST(CliHonestDefaults, EachCaseSaysWhatHappenedAndLeavesTheChipAsItSays)
{
    const std::string sim2051 = "sim:chip=AT89C2051,time=virtual,file=@board.chip";
    const std::vector<Case> cases{
        {"a wrong --chip stops before the erase", {"-p", "AT89C4051", "cwv", "@a.hex"}, sim2051, 2,
         "zandor-cli: cwv: the chip's signature 1E 21 names AT89C2051, not AT89C4051 (--chip); nothing was done "
         "(--no-check-id goes on anyway)",
         true, false},
        {"and before a read", {"-p", "AT89C4051", "read", "@out.hex"}, sim2051, 2,
         "zandor-cli: read: the chip's signature 1E 21 names AT89C2051, not AT89C4051", true, false},
        {"--no-check-id runs as asked", {"-p", "AT89C4051", "--no-check-id", "cwv", "@other.hex"}, sim2051, 0,
         "cwv: all 8 bytes match", true, true},
        {"-F is --no-check-id", {"-p", "AT89C4051", "-F", "cwv", "@other.hex"}, sim2051, 0, "cwv: all 8 bytes match",
         true, true},
        {"the right chip goes on", {"-p", "AT89C2051", "cwv", "@other.hex"}, "", 0, "cwv: all 8 bytes match", true,
         true},
        {"no chip answers: the command stops before the erase", {"-p", "AT89C2051", "erase"},
         "sim:time=virtual,fault=nochip", 2,
         "zandor-cli: erase: the signature at 0x0000 reads FF FF, which names no chip type; likely: no chip in the "
         "socket, a 40-pin chip (AT89C51-12V, AT89C51-5V) where --chip names the 20-pin AT89C2051, a board without "
         "signature mode, or the board not powered; nothing was done (-F or --no-check-id goes on without the check)",
         true, false},
        {"--check-id is the default", {"-p", "AT89C2051", "--check-id", "erase"}, "sim:time=virtual,fault=nochip", 2,
         "zandor-cli: erase: the signature at 0x0000 reads FF FF, which names no chip type", true, false},
        {"--check-id and --no-check-id", {"-p", "AT89C2051", "--check-id", "-F", "erase"}, "", 2,
         "zandor-cli: --check-id and --no-check-id contradict each other", false, false},
        {"mismatches in address order", {"-p", "AT89C2051", "verify", "@sdcc.hex"}, "", 1,
         "verify: 8 bytes differ, first at 0x0000", true, false},
        {"two files joined", {"-p", "AT89C2051", "cwv", "@ab.hex"}, "", 2,
         "zandor-cli: @ab.hex line 3: data after the end record of line 2; two files joined?", false, false},
        {"a line that is no record", {"-p", "AT89C2051", "cwv", "@z.hex"}, "", 2,
         "zandor-cli: @z.hex line 1: record does not start with ':' (found 'Z')", false, false},
        {"a byte order mark is passed over", {"-p", "AT89C2051", "cwv", "@bom.hex"}, "", 0, "cwv: all 8 bytes match",
         true, false},
        {"a file that is not Intel HEX", {"-p", "AT89C2051", "cwv", "@blink.rel"}, "", 2,
         "zandor-cli: @blink.rel is not Intel HEX: line 1 begins with 'X'; a binary image takes .bin or --format bin",
         false, false},
        {"no pull-ups: a reading command stops", {"-p", "AT89C2051", "blank"},
         "sim:chip=AT89C2051,time=virtual,probe=nopullup,file=@board.chip", 2,
         "zandor-cli: blank: the port reads back what it writes only partly: the board's pull-up resistors are "
         "missing or the port is not bidirectional; reads cannot be trusted; nothing was done (--no-bidi writes "
         "without reading back)",
         true, false},
        {"no pull-ups: --no-bidi still writes", {"-p", "AT89C2051", "--no-bidi", "cwv", "@other.hex"},
         "sim:chip=AT89C2051,time=virtual,probe=nopullup,file=@board.chip", 0,
         "zandor-cli: warning: the port reads back what it writes only partly", true, true},
        {"a chip file that cannot be kept", {"-p", "AT89C2051", "cwv", "@a.hex"},
         "sim:time=virtual,file=@no/such/dir/board.chip", 2,
         "zandor-cli: --port sim:time=virtual,file=@no/such/dir/board.chip,log=@board.log: cannot write the chip "
         "file",
         false,
         false},
        {"a simulated chip that starts erased", {"-p", "AT89C2051", "verify", "@a.hex"}, "sim:time=virtual", 1,
         std::string(zandor::cli::kCheckIdHint) +
             "; the simulated board's chip starts erased every run (file=PATH keeps it between runs)",
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files f;
        const auto before = zt::LoadChip(f.chip);
        // The board's log ends with how the run left it.
        const std::string log = f.dir.file("board.log");
        std::vector<std::string> args{"--mhz", "2394.9", "--trace", f.trace, "--port",
                                      InFolder(c.port.empty() ? sim2051 : c.port, f) + ",log=" + log};
        for (const auto& a : c.args)
            args.push_back(InFolder(a, f));
        const auto r = RunCliProgram(f.dir, args);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        const std::string said = InFolder(c.said, f);
        EXPECT_TRUE(r.out.find(said) != std::string::npos || r.err.find(said) != std::string::npos)
            << "wanted: " << said << "\nout: " << r.out << "\nerr: " << r.err;
        EXPECT_EQ(!zt::ReadText(f.trace).empty(), c.traffic) << r.err;
        if (c.traffic) {
            EXPECT_NE(zt::ReadText(log).find("board left idle and safe"), std::string::npos);
        }
        EXPECT_EQ(zt::LoadChip(f.chip).memory != before.memory, c.chipChanged);
        EXPECT_FALSE(zt::fs::exists(f.dir.file("out.hex")));
    }
}

// A program whose bytes all read back erased: the hint names the causes,
// lock bit 1 first (it keeps a write from programming, and only an erase
// clears it).
TEST(CliHonestDefaults, BytesThatTookNothingNameTheLikelyCauses)
{
    Files f;
    const auto sim = Join(zt::SimArgs("AT89C2051", f.chip), {});
    ASSERT_EQ(RunCliProgram(f.dir, Join(sim, {"erase"})).status, 0);
    ASSERT_EQ(RunCliProgram(f.dir, Join(sim, {"lock", "1"})).status, 0);
    const auto write = RunCliProgram(f.dir, Join(sim, {"write", f.dir.file("a.hex")}));
    EXPECT_EQ(write.status, 1) << write.err;
    EXPECT_NE(write.out.find(zandor::cli::kNothingProgrammedHint), std::string::npos) << write.out;
    EXPECT_EQ(write.out.find("an empty socket"), std::string::npos) << write.out;
    // cwv erases the lock bit, and the image is there.
    const auto cwv = RunCliProgram(f.dir, Join(sim, {"cwv", f.dir.file("a.hex")}));
    EXPECT_EQ(cwv.status, 0) << cwv.out << cwv.err;
}

// The differing bytes in the order of their addresses, in the text and in
// the JSON list, though the file has them the other way round.
TEST(CliHonestDefaults, MismatchesAreListedByAddress)
{
    Files f;
    const auto sim = zt::SimArgs("AT89C2051", f.chip);
    const auto text = RunCliProgram(f.dir, Join(sim, {"verify", f.dir.file("sdcc.hex")}));
    EXPECT_EQ(text.status, 1);
    const size_t low = text.out.find("0x0000: chip"), high = text.out.find("0x0010: chip");
    ASSERT_NE(low, std::string::npos) << text.out;
    ASSERT_NE(high, std::string::npos) << text.out;
    EXPECT_LT(low, high) << text.out;

    const auto json = RunCliProgram(f.dir, Join(sim, {"--json", "verify", f.dir.file("sdcc.hex")}));
    const auto j = nlohmann::json::parse(json.out);
    std::vector<std::string> addresses;
    for (const auto& m : j["mismatches"])
        addresses.push_back(m["address"]);
    EXPECT_TRUE(std::is_sorted(addresses.begin(), addresses.end())) << json.out;
    EXPECT_EQ(addresses.front(), "0x0000");
}

// --json gives its object for a command line it cannot use, too.
TEST(CliHonestDefaults, JsonForAUsageError)
{
    zt::Scratch dir;
    const auto r = RunCliProgram(dir, {"--json", "-p", "AT89C2051", "frobnicate"});
    EXPECT_EQ(r.status, 2);
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["exit_status"], 2);
    EXPECT_EQ(j["result"], "error");
    ASSERT_EQ(j["errors"].size(), 1u);
    EXPECT_EQ(j["errors"][0], "unknown command 'frobnicate'");
    EXPECT_NE(r.err.find("unknown command 'frobnicate'"), std::string::npos);
}

// `read -` into a pipe whose reader has gone: the status a shell expects
// from SIGPIPE, no message, and the board left idle (the chip file saved).
TEST(CliHonestDefaults, ReadIntoAClosedPipeEndsQuietly)
{
    Files f;
    std::vector<std::string> strings{zt::CliPath()};
    const std::string log = f.dir.file("board.log");
    for (const auto& a : std::vector<std::string>{"--chip", "AT89C2051", "--mhz", "2394.9", "--port",
                                                  "sim:time=virtual,file=" + f.chip + ",log=" + log, "read", "-"})
        strings.push_back(a);
    const std::string errPath = f.dir.file("err.txt");
    const int status = zt::WaitRaw(zt::Start(strings, "", zt::kClosedPipe, errPath));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 141);
    EXPECT_EQ(zt::ReadText(errPath), "");
    EXPECT_NE(zt::ReadText(log).find("board left idle and safe"), std::string::npos);
}

} // namespace

// A warning is no error: with --quiet the run that then fails still ends
// with the one line that says why. (The only warning left, a board without
// pull-ups, comes before runs that read nothing back and so have no
// verdict: the console is asked itself.)
TEST(CliHonestDefaults, AWarningDoesNotSwallowTheQuietVerdict)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out && err);
    {
        zandor::cli::Console console(out, err, false, true);
        console.warning("the port reads back what it writes only partly");
        console.message("0x0000: chip 0xFF, file 0x00");
        console.verdict("verify: 8 bytes differ, first at 0x0000");
        console.finish(1);
    }
    auto text = [](std::FILE* f) {
        std::fflush(f);
        std::rewind(f);
        std::string s;
        for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f))
            s += static_cast<char>(c);
        std::fclose(f);
        return s;
    };
    EXPECT_EQ(text(out), "");
    EXPECT_EQ(text(err), "zandor-cli: warning: the port reads back what it writes only partly\n"
                         "zandor-cli: verify: 8 bytes differ, first at 0x0000\n");
}
