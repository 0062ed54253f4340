// zandor-cli drives the board exactly as the window does: every command, on
// every chip type, with both timings and with reading back on and off, runs
// once in the real window (TForm1 under the offscreen platform, scripted
// dialogs) and once as a zandor-cli process, each on its own simulated board
// that starts from the same chip; the two traces must be equal line for line.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "chip/DevicePart.h"
#include "cli/CliOptions.h"
#include "sim/SimulatedBoard.h"
#include "tests/app/AppFixture.h"
#include "tests/cli/CliSupport.h"
#include "tests/support/CommandCases.h"

using namespace zandor;

namespace {

enum class Cmd { Probe, Erase, Write, Read, Verify, VerifyStop, Blank, Lock, Cwv };

// bidiOff: the window's marker file; zandor-cli's --no-bidi.
using Case = ztest::CommandCase<Cmd>;

const std::map<Cmd, const char*> kNames{
    {Cmd::Probe, "probe"}, {Cmd::Erase, "erase"}, {Cmd::Write, "write"},  {Cmd::Read, "read"}, {Cmd::Verify, "verify"},
    {Cmd::VerifyStop, "verifystop"}, {Cmd::Blank, "blank"}, {Cmd::Lock, "lock"}, {Cmd::Cwv, "cwv"},
};

// Reading back off (the window's marker file, --no-bidi) only for the
// commands that do not read the chip back, as zandor-cli's own table says.
bool ReadsBack(Cmd c) { return cli::ReadsBack(cli::CommandNamed(c == Cmd::VerifyStop ? "verify" : kNames.at(c)).value()); }

void PrintTo(const Case& c, std::ostream* os)
{
    *os << kNames.at(c.cmd) << " " << c.chip->name << " " << c.profile->name << (c.bidiOff ? " no-bidi" : "");
}

std::vector<Case> AllCases() { return ztest::AllCommandCases(kNames, ReadsBack); }

std::string CaseName(const testing::TestParamInfo<Case>& info) { return ztest::CommandCaseName(info.param, kNames); }

// The image written and compared: two stretches with a gap between them, so
// the 20-pin counter is stepped over addresses that are not programmed.
std::map<uint16_t, uint8_t> Image()
{
    auto bytes = zt::Pattern(0x0013, 40, 4);
    for (const auto& [a, v] : zt::Pattern(0x0100, 21, 9))
        bytes[a] = v;
    return bytes;
}

// The chip in the socket at the start: the image with three bytes that
// differ, and something in the bytes the image does not cover.
std::vector<uint8_t> StartingChip(unsigned memory)
{
    std::vector<uint8_t> m(memory, 0xFF);
    for (const auto& [a, v] : Image())
        m[a] = v;
    for (uint16_t a : {0x0014, 0x0030, 0x0110})
        m[a] = static_cast<uint8_t>(m[a] ^ 0x5A);
    m[0x0000] = 0x02;
    m[memory - 1] = 0x00;
    return m;
}

void SelectChip(TForm1& f, const DevicePart& chip)
{
    const std::map<std::string_view, void (TForm1::*)()> handlers{
        {"AT89C51-12V", &TForm1::AT89C5112V1Click}, {"AT89C51-5V", &TForm1::AT89C515V1Click},
        {"AT89C1051", &TForm1::AT89C10511Click},    {"AT89C2051", &TForm1::AT89C20511Click},
        {"AT89C4051", &TForm1::AT89C40511Click},
    };
    (f.*handlers.at(chip.name))();
    ASSERT_EQ(f.cpu->text().toStdString(), std::string(chip.name));
}

bool UsesFile(Cmd c) { return c == Cmd::Write || c == Cmd::Verify || c == Cmd::VerifyStop || c == Cmd::Cwv; }

// The user at the window: opens the file, chooses the chip, gives the command.
std::vector<std::string> WindowTrace(const Case& c, const std::string& chipFile, const std::string& imageFile)
{
    auto board = SimulatedBoard::create("chip=" + std::string(c.chip->name) + ",time=virtual,file=" + chipFile).board;
    EXPECT_TRUE(board);
    if (!board)
        return {};
    zt::TempDir programDir;
    if (c.bidiOff)
        programDir.touch("Zandorxx.dat");
    zt::Window w(*board, programDir.dir(), *c.profile);
    if (c.cmd == Cmd::Probe)
        return w.trace.lines;
    if (UsesFile(c.cmd)) {
        w.dialogs.openFiles.push_back(imageFile);
        w->SpeedButton1Click();
    }
    SelectChip(*w, *c.chip);
    switch (c.cmd) {
    case Cmd::Probe: break;
    case Cmd::Erase: w->clearClick(); break;
    case Cmd::Write: w->writeClick(); break;
    case Cmd::Read:
    case Cmd::Blank: w->readClick(); break;
    case Cmd::Verify: w->verifyClick(); break;
    case Cmd::VerifyStop:
        w.dialogs.answers.push_back(false);   // No at the first differing byte
        w->verifyClick();
        break;
    case Cmd::Lock:
        w->l1->setChecked(true);
        w->l2->setChecked(true);
        w->l3->setChecked(true);   // counts on the 40-pin types only
        w->lockClick();
        break;
    case Cmd::Cwv: w->CwvClick(); break;
    }
    EXPECT_TRUE(w.dialogs.errors.empty()) << w.dialogs.errors.front();
    return w.trace.lines;
}

// The same from a script. zandor-cli reads the chip's signature before a
// chip command, which the window does not: --no-check-id leaves the
// command's own traffic, which must be the window's byte for byte.
std::vector<std::string> CliTrace(const Case& c, const zt::Scratch& dir, const std::string& chipFile,
                                  const std::string& imageFile)
{
    std::vector<std::string> args{"--chip", std::string(c.chip->name), "--port",
                                  "sim:chip=" + std::string(c.chip->name) + ",time=virtual,file=" + chipFile,
                                  "--mhz",  "2394.9", "--timing", c.profile->name, "--trace", dir.file("cli.trace"),
                                  "--exact", "--no-check-id"};
    if (c.bidiOff)
        args.push_back("--no-bidi");
    switch (c.cmd) {
    case Cmd::Probe: args.push_back("probe"); break;
    case Cmd::Erase: args.push_back("erase"); break;
    case Cmd::Write: args.insert(args.end(), {"--no-verify", "write", imageFile}); break;
    case Cmd::Read: args.insert(args.end(), {"read", dir.file("out.hex")}); break;
    case Cmd::Verify: args.insert(args.end(), {"verify", imageFile}); break;
    case Cmd::VerifyStop: args.insert(args.end(), {"--stop-on-mismatch", "verify", imageFile}); break;
    case Cmd::Blank: args.push_back("blank"); break;
    case Cmd::Lock: args.insert(args.end(), {"lock", c.chip->hasLockBit3 ? "1,2,3" : "1,2"}); break;
    case Cmd::Cwv: args.insert(args.end(), {"cwv", imageFile}); break;
    }
    const zt::Outcome r = zt::RunCliProgram(dir, args);
    const bool differs = c.cmd == Cmd::Verify || c.cmd == Cmd::VerifyStop || c.cmd == Cmd::Blank;
    EXPECT_EQ(r.status, differs ? 1 : 0) << r.err;
    return zt::ReadLines(dir.file("cli.trace"));
}

void ExpectSameTraffic(const std::vector<std::string>& cli, const std::vector<std::string>& window)
{
    const size_t n = std::min(cli.size(), window.size());
    for (size_t i = 0; i < n; ++i)
        if (cli[i] != window[i]) {
            ADD_FAILURE() << "the traces part at line " << i + 1 << ": zandor-cli \"" << cli[i] << "\", window \""
                          << window[i] << "\"";
            return;
        }
    EXPECT_EQ(cli.size(), window.size()) << "one trace is longer";
}

class WindowTraffic : public testing::TestWithParam<Case> {};

} // namespace

TEST_P(WindowTraffic, CliTraceEqualsTheWindowsTrace)
{
    const Case& c = GetParam();
    zt::Scratch dir;
    const std::string imageFile = dir.file("image.hex");
    zt::WriteText(imageFile, zt::HexImage(Image()));
    {
        auto start = SimulatedBoard::create("chip=" + std::string(c.chip->name) + ",file=" + dir.file("start.chip")).board;
        ASSERT_TRUE(start);
        start->setMemory(StartingChip(c.chip->memory));
        ASSERT_FALSE(start->save()) << zandor::KindName(start->save()->kind);
    }
    std::filesystem::copy_file(dir.file("start.chip"), dir.file("window.chip"));
    std::filesystem::copy_file(dir.file("start.chip"), dir.file("cli.chip"));

    const auto window = WindowTrace(c, dir.file("window.chip"), imageFile);
    const auto cli = CliTrace(c, dir, dir.file("cli.chip"), imageFile);
    ASSERT_GT(window.size(), 6u);
    ExpectSameTraffic(cli, window);
    // And both boards end with the same chip.
    EXPECT_EQ(zt::LoadChip(dir.file("cli.chip")).memory, zt::LoadChip(dir.file("window.chip")).memory);
    EXPECT_EQ(zt::LoadChip(dir.file("cli.chip")).lockBits, zt::LoadChip(dir.file("window.chip")).lockBits);
}

INSTANTIATE_TEST_SUITE_P(AllCommands, WindowTraffic, testing::ValuesIn(AllCases()), CaseName);
