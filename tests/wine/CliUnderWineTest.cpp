// zandor-cli.exe under Wine does what the Linux zandor-cli does: every
// command, on a 20-pin and a 40-pin type, with both timings, one after the
// other on one simulated chip kept in its file. Each run's exit status,
// messages, trace and the chip file it leaves are equal byte for byte to
// the Linux build's (the listing of disasm with CR LF line ends); the files
// it reads have CR LF line ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/wine/WineSupport.h"

namespace {

namespace fs = std::filesystem;

struct Step {
    const char* name;
    std::vector<std::string> args;   // after the common options
    bool chipCommand = true;         // takes -p, --port, --mhz, --timing, --trace
};

// fw2.hex only clears bits of fw.hex (update programs it without an
// erase); other.hex differs from both; bad.hex has a bad checksum on line 2.
const std::vector<Step>& Steps()
{
    static const std::vector<Step> steps{
        {"blank_fresh", {"blank"}},
        {"write", {"write", "fw.hex"}},
        {"verify", {"verify", "fw.hex"}},
        {"verify_other", {"verify", "other.hex"}},
        {"read", {"read", "out.hex"}},
        {"read_stdout", {"read", "-"}},
        {"update", {"update", "fw2.hex"}},
        {"update_again", {"update", "fw2.hex"}},
        {"cwv", {"cwv", "fw.hex"}},
        {"write_no_verify_exact", {"--no-verify", "--exact", "write", "fw.hex"}},
        {"id", {"id"}},
        {"check_id_cwv", {"--check-id", "--stop-on-mismatch", "cwv", "fw.hex"}},
        {"no_bidi_cwv", {"--no-bidi", "cwv", "fw.hex"}},
        {"lock", {"lock", "1,2"}},
        {"verify_locked", {"verify", "fw.hex"}},
        {"erase", {"erase"}},
        {"blank", {"blank"}},
        {"probe", {"probe"}},
        {"quiet_cwv", {"-q", "cwv", "fw.hex"}},
        {"missing_file", {"verify", "missing.hex"}},
        {"bad_checksum", {"write", "bad.hex"}},
        {"no_chip", {"erase"}, false},
        {"disasm", {"disasm", "--entry", "0010", "fw.hex"}, false},
        // d51.exe's failure record, written and read under Windows too.
        {"disasm_bad_control", {"disasm", "badctl.hex"}, false},
    };
    return steps;
}

struct Board {
    const char* chip;
    const char* timing;
};
constexpr Board kBoards[] = {
    {"AT89C2051", "standard"}, {"AT89C2051", "short"}, {"AT89C51-12V", "standard"}, {"AT89C51-12V", "short"}};

std::string BoardName(const Board& b)
{
    std::string s = std::string(b.chip) + "_" + b.timing;
    for (char& c : s)
        if (c == '-')
            c = '_';
    return s;
}

std::vector<std::string> ArgsOf(const Board& b, const Step& s)
{
    std::vector<std::string> args;
    if (s.chipCommand)
        args = {"-p",      b.chip, "--port",  std::string("sim:time=virtual,file=chip.sim"),
                "--mhz",   "2394.9", "--timing", b.timing, "--trace", std::string(s.name) + ".trace"};
    args.insert(args.end(), s.args.begin(), s.args.end());
    return args;
}

void WriteInputs(const std::string& dir)
{
    auto fw = zt::Pattern(0, 300, 3);
    for (auto& [a, v] : zt::Pattern(0x400, 40, 5))
        fw[a] = v;
    auto fw2 = fw;
    for (auto& [a, v] : fw2)
        v &= static_cast<uint8_t>(a % 3 == 0 ? 0xF0 : 0xFF);
    zt::WriteText(dir + "/fw.hex", zt::HexImage(fw));
    zt::WriteText(dir + "/fw2.hex", zt::HexImage(fw2));
    zt::WriteText(dir + "/other.hex", zt::HexImage(zt::Pattern(0, 300, 9)));
    zt::WriteText(dir + "/bad.hex", ":0100000002FD\r\n:0100010003FA\r\n:00000001FF\r\n");
    zt::WriteText(dir + "/badctl.hex", zt::HexImage(fw));
    zt::WriteText(dir + "/badctl.ctl", "entry 0010\r\ncode 0020\r\n");
}

// The chip file after a step, for the comparison.
std::string ChipAfter(const std::string& dir, const std::string& step)
{
    return zt::ReadText(dir + "/" + step + ".kept");
}

// Both builds' runs, made once for all the tests (on first use): the Linux
// runs here, the Windows runs in one batch per board, the four side by side.
struct BothRuns {
    zt::Scratch scratch;
    BothRuns();
};

const zt::Scratch& Runs()
{
    static const BothRuns runs;
    return runs.scratch;
}

BothRuns::BothRuns()
{
    {
        zt::Scratch* made = &scratch;
        std::vector<std::vector<zw::BatchRun>> batches;
        for (const Board& b : kBoards) {
            const std::string linuxDir = made->file("linux_" + BoardName(b));
            const std::string winDir = made->file("windows_" + BoardName(b));
            fs::create_directories(linuxDir);
            fs::create_directories(winDir);
            WriteInputs(linuxDir);
            WriteInputs(winDir);
            std::vector<zw::BatchRun> batch;
            for (const Step& s : Steps()) {
                const auto args = ArgsOf(b, s);
                const zt::Outcome o = zw::RunLinux(linuxDir, zt::CliPath(), args);
                zt::WriteText(linuxDir + "/" + s.name + ".out", o.out);
                zt::WriteText(linuxDir + "/" + s.name + ".err", o.err);
                zt::WriteText(linuxDir + "/" + s.name + ".status", std::to_string(o.status));
                std::error_code ec;
                fs::copy_file(linuxDir + "/chip.sim", linuxDir + "/" + s.name + ".kept", ec);
                batch.push_back({winDir, s.name, zw::WindowsBin() + "/zandor-cli.exe", args, "chip.sim", {}});
            }
            batches.push_back(batch);
        }
        zw::RunBatches(made->dir(), batches);
    }
}

class CliUnderWine : public ::testing::TestWithParam<std::tuple<size_t, size_t>> {};

TEST_P(CliUnderWine, SameStatusMessagesTraceAndChipAsLinux)
{
    const Board& b = kBoards[std::get<0>(GetParam())];
    const Step& s = Steps()[std::get<1>(GetParam())];
    const std::string linuxDir = Runs().file("linux_" + BoardName(b));
    const std::string winDir = Runs().file("windows_" + BoardName(b));
    const zt::Outcome win = zw::BatchOutcome({winDir, s.name, "", {}, "", {}});
    const std::string stem = std::string("/") + s.name;
    EXPECT_EQ(win.status, std::stoi(zt::ReadText(linuxDir + stem + ".status"))) << win.err;
    // The listing ends its lines as Windows does; every other output is the
    // same bytes.
    const std::string linuxOut = zt::ReadText(linuxDir + stem + ".out");
    EXPECT_EQ(win.out, std::string(s.name) == "disasm" ? zw::WithCrLf(linuxOut) : linuxOut);
    EXPECT_EQ(win.err, zt::ReadText(linuxDir + stem + ".err"));
    EXPECT_EQ(fs::exists(winDir + stem + ".trace"), fs::exists(linuxDir + stem + ".trace"));
    EXPECT_EQ(zt::ReadText(winDir + stem + ".trace"), zt::ReadText(linuxDir + stem + ".trace"));
    EXPECT_EQ(ChipAfter(winDir, s.name), ChipAfter(linuxDir, s.name));
    if (std::string(s.name) == "read") {
        EXPECT_EQ(zt::ReadText(winDir + "/out.hex"), zt::ReadText(linuxDir + "/out.hex"));
    }
}

// The chip file is the same format on both: what cwv left under Wine
// verifies with the Linux zandor-cli.
TEST(CliUnderWineChipFile, CwvUnderWineVerifiesOnLinux)
{
    for (const Board& b : kBoards) {
        const std::string winDir = Runs().file("windows_" + BoardName(b));
        const zt::Outcome o = zw::RunLinux(
            winDir, zt::CliPath(), {"-p", b.chip, "--port", "sim:time=virtual,file=cwv.kept", "verify", "fw.hex"});
        EXPECT_EQ(o.status, 0) << BoardName(b) << ": " << o.err;
        EXPECT_NE(o.out.find("match"), std::string::npos) << o.out;
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<size_t, size_t>>& info)
{
    return BoardName(kBoards[std::get<0>(info.param)]) + "_" + Steps()[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, CliUnderWine,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kBoards)),
                                            ::testing::Range<size_t>(0, Steps().size())),
                         CaseName);

} // namespace
