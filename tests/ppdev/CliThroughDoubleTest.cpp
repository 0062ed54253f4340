// zandor-cli on a real parallel port, as far as a test can get without one:
// libieee1284 finds and claims the port the ppdev double shows, and every
// access goes through ppdev's ioctls to the simulated board's wires. Every
// command, on every chip type, with both timings and with reading back on
// and off, runs once with --port sim: and once with --port auto and
// --port parport0, each on a board that starts from the same chip; the
// traces, the exit status, the chip's memory and its lock bits must be equal.
//
// The runs through the double take --mhz 1: the program's Delay is a busy
// count-down that no board can see, so it is kept short, and the chip gets
// its time from the port's 1 us bus cycle per access and from the sleeps,
// which the double takes on the board's clock. The trace counts delay units,
// not steps, so it is the same.
#include <filesystem>
#include <map>

#include "chip/DevicePart.h"
#include "chip/TimingProfile.h"
#include "cli/CliOptions.h"
#include "sim/SimulatedBoard.h"
#include "tests/ppdev/DoubleSupport.h"
#include "tests/support/CommandCases.h"

using namespace zandor;

namespace {

enum class Cmd { Probe, Id, Erase, Write, Read, Verify, Blank, Lock, Cwv, Update };

const std::map<Cmd, const char*> kNames{
    {Cmd::Probe, "probe"}, {Cmd::Id, "id"},       {Cmd::Erase, "erase"}, {Cmd::Write, "write"},
    {Cmd::Read, "read"},   {Cmd::Verify, "verify"}, {Cmd::Blank, "blank"}, {Cmd::Lock, "lock"},
    {Cmd::Cwv, "cwv"},     {Cmd::Update, "update"},
};

// Reading back off (--no-bidi) only for the commands that do not read the
// chip, as zandor-cli's own table says.
bool ReadsBack(Cmd c) { return cli::ReadsChip(cli::CommandNamed(kNames.at(c)).value()); }

using Case = ztest::CommandCase<Cmd>;

std::vector<Case> AllCases() { return ztest::AllCommandCases(kNames, ReadsBack); }

std::string CaseName(const testing::TestParamInfo<Case>& info) { return ztest::CommandCaseName(info.param, kNames); }

// Two stretches with a gap, so the 20-pin counter steps over addresses
// that are not programmed.
std::map<uint16_t, uint8_t> Image()
{
    auto bytes = zt::Pattern(0x0013, 24, 4);
    for (const auto& [a, v] : zt::Pattern(0x0100, 9, 9))
        bytes[a] = v;
    return bytes;
}

// The chip in the socket at the start: the image with bytes that differ
// (some only by bits set, so update can program them without an erase).
std::vector<uint8_t> StartingChip(unsigned memory)
{
    std::vector<uint8_t> m(memory, 0xFF);
    for (const auto& [a, v] : Image())
        m[a] = v;
    m[0x0014] = 0xFF;
    m[0x0101] = static_cast<uint8_t>(m[0x0101] | 0x81);
    m[0x0000] = 0x02;
    return m;
}

std::vector<std::string> CommandArgs(const Case& c, const zt::Scratch& dir, const std::string& image,
                                     const std::string& out)
{
    std::vector<std::string> args{"--chip", std::string(c.chip->name), "--timing", c.profile->name};
    if (c.bidiOff)
        args.push_back("--no-bidi");
    switch (c.cmd) {
    case Cmd::Probe: args.push_back("probe"); break;
    case Cmd::Id: args.push_back("id"); break;
    case Cmd::Erase: args.push_back("erase"); break;
    case Cmd::Write: args.insert(args.end(), {"write", image}); break;
    case Cmd::Read: args.insert(args.end(), {"read", dir.file(out)}); break;
    case Cmd::Verify: args.insert(args.end(), {"verify", image}); break;
    case Cmd::Blank: args.push_back("blank"); break;
    case Cmd::Lock: args.insert(args.end(), {"lock", c.chip->hasLockBit3 ? "1,2,3" : "1,2"}); break;
    case Cmd::Cwv: args.insert(args.end(), {"cwv", image}); break;
    case Cmd::Update: args.insert(args.end(), {"update", image}); break;
    }
    return args;
}

class CliThroughDouble : public testing::TestWithParam<Case> {};

TEST_P(CliThroughDouble, SameTrafficAndChipAsOnTheSimulatedBoard)
{
    const Case& c = GetParam();
    zt::Scratch dir;
    const std::string image = dir.file("image.hex");
    zt::WriteText(image, zt::HexImage(Image()));
    {
        auto start = SimulatedBoard::create("chip=" + std::string(c.chip->name) + ",file=" + dir.file("start.chip")).board;
        ASSERT_TRUE(start);
        start->setMemory(StartingChip(c.chip->memory));
        ASSERT_FALSE(start->save()) << zandor::KindName(start->save()->kind);
    }

    std::filesystem::copy_file(dir.file("start.chip"), dir.file("sim.chip"));
    const auto sim = zt::RunCliProgram(
        dir, zt::Join({"--port", "sim:chip=" + std::string(c.chip->name) + ",time=virtual,file=" + dir.file("sim.chip"),
                       "--mhz", "2394.9", "--trace", dir.file("sim.trace")},
                      CommandArgs(c, dir, image, "sim.hex")));
    const auto simTrace = zt::ReadLines(dir.file("sim.trace"));
    ASSERT_GT(simTrace.size(), 6u) << sim.err;

    for (const char* spec : {"auto", "parport0"}) {
        SCOPED_TRACE(std::string("--port ") + spec);
        const std::string name = std::string(spec) + ".chip";
        std::filesystem::copy_file(dir.file("start.chip"), dir.file(name), std::filesystem::copy_options::overwrite_existing);
        pt::Double d;
        d.sim = "chip=" + std::string(c.chip->name) + ",file=" + dir.file(name);
        const std::string dd = dir.file(std::string("double-") + spec);
        const auto real = pt::RunWithDouble(
            dir, pt::Program("zandor-cli"),
            zt::Join({"--port", spec, "--mhz", "1", "--trace", dir.file("real.trace")},
                     CommandArgs(c, dir, image, "real.hex")),
            d, dd);
        EXPECT_EQ(real.status, sim.status) << real.err << "\n(simulated board: " << sim.err << ")";
        const auto trace = zt::ReadLines(dir.file("real.trace"));
        const size_t n = std::min(trace.size(), simTrace.size());
        for (size_t i = 0; i < n; ++i)
            if (trace[i] != simTrace[i]) {
                ADD_FAILURE() << "the traces part at line " << i + 1 << ": through ppdev \"" << trace[i]
                              << "\", simulated board \"" << simTrace[i] << "\"";
                break;
            }
        EXPECT_EQ(trace.size(), simTrace.size());
        const auto chip = zt::LoadChip(dir.file(name));
        const auto want = zt::LoadChip(dir.file("sim.chip"));
        EXPECT_EQ(chip.memory, want.memory);
        EXPECT_EQ(chip.lockBits, want.lockBits);
        const std::string calls = pt::CallsOf(dd);
        EXPECT_NE(calls.find("ioctl PPCLAIM"), std::string::npos);
        EXPECT_NE(calls.rfind("ioctl PPRELEASE\nclose /dev/parport0"), std::string::npos) << calls;
        EXPECT_EQ(pt::BoardAtClose(calls), "board idle and safe\n") << calls;
    }
}

INSTANTIATE_TEST_SUITE_P(AllCommands, CliThroughDouble, testing::ValuesIn(AllCases()), CaseName);

} // namespace
