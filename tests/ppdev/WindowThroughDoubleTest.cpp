// The window on a real parallel port, as far as a test can get without one:
// zandor and zandor2 (the real programs, driven from inside through their
// menu items and buttons) run a whole session on every chip type, with
// reading back on and off: open a file, choose the chip, verify (a byte
// differs: No), erase, write, verify, Clear-Write-Verify, read, lock bits.
// Once with --port sim:, once with --port auto and once with --port
// parport0 through libieee1284 and the ppdev double, each on a board that
// starts from the same chip. The traces, what the window showed, and the
// chip's memory and lock bits must be equal.
//
// Through the double the window's clock is the board's: waits cost no wall
// time, and the measured processor clock is tiny, so the Delay count-downs
// are short; the chip gets its time from the port's bus cycles and the
// sleeps. The trace counts delay units, not steps, so it is the same.
#include <filesystem>
#include <map>

#include "chip/DevicePart.h"
#include "sim/SimulatedBoard.h"
#include "tests/ppdev/DoubleSupport.h"

using namespace zandor;

namespace {

namespace fs = std::filesystem;

struct Case {
    const DevicePart* chip;
    const char* program;   // zandor: standard timing, zandor2: short
    bool bidiOff;          // the user's "Disabled Bidi." marker
};

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (const auto& chip : kDeviceParts)
        for (const char* program : {"zandor", "zandor2"})
            for (const bool bidiOff : {false, true})
                cases.push_back({&chip, program, bidiOff});
    return cases;
}

std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    std::string chip(info.param.chip->name);
    for (auto& c : chip)
        if (c == '-')
            c = '_';
    return chip + "_" + info.param.program + (info.param.bidiOff ? "_nobidi" : "");
}

const std::map<std::string_view, const char*> kChipItems{
    {"AT89C51-12V", "AT89C5112V1"}, {"AT89C51-5V", "AT89C515V1"}, {"AT89C1051", "AT89C10511"},
    {"AT89C2051", "AT89C20511"},    {"AT89C4051", "AT89C40511"},
};

std::map<uint16_t, uint8_t> Image()
{
    auto bytes = zt::Pattern(0x0013, 24, 4);
    for (const auto& [a, v] : zt::Pattern(0x0100, 9, 9))
        bytes[a] = v;
    return bytes;
}

std::vector<uint8_t> StartingChip(unsigned memory)
{
    std::vector<uint8_t> m(memory, 0xFF);
    for (const auto& [a, v] : Image())
        m[a] = v;
    m[0x0014] = static_cast<uint8_t>(m[0x0014] ^ 0x5A);
    m[0x0000] = 0x02;
    return m;
}

class WindowThroughDouble : public testing::TestWithParam<Case> {};

TEST_P(WindowThroughDouble, SameTrafficWindowAndChipAsOnTheSimulatedBoard)
{
    const Case& c = GetParam();
    zt::Scratch dir;
    const std::string chipName(c.chip->name);
    zt::WriteText(dir.file("image.hex"), zt::HexImage(Image()));
    {
        auto start = SimulatedBoard::create("chip=" + chipName + ",file=" + dir.file("start.chip")).board;
        ASSERT_TRUE(start);
        start->setMemory(StartingChip(c.chip->memory));
        ASSERT_FALSE(start->save()) << zandor::KindName(start->save()->kind);
    }
    std::string steps = std::string("SpeedButton1,") + kChipItems.at(c.chip->name) + ",verify,clear,write,verify,Cwv,read,l1,l2,";
    if (c.chip->hasLockBit3)
        steps += "l3,";
    steps += "lock,Exit1";

    struct Run {
        const char* name;
        const char* spec;
    };
    std::map<std::string, std::string> reports;
    std::map<std::string, std::vector<std::string>> traces;
    for (const Run run : {Run{"sim", nullptr}, Run{"auto", "auto"}, Run{"parport0", "parport0"}}) {
        SCOPED_TRACE(run.name);
        const std::string name = run.name;
        fs::copy_file(dir.file("start.chip"), dir.file(name + ".chip"));
        pt::Double d;
        d.off = run.spec == nullptr;
        d.sim = "chip=" + chipName + ",file=" + dir.file(name + ".chip");
        d.extraEnv = {{"ZANDOR_DRIVE", steps},
                      {"ZANDOR_DRIVE_REPORT", dir.file(name + ".report")},
                      {"ZANDOR_DRIVE_OPEN", dir.file("image.hex")},
                      {"ZANDOR_DRIVE_TICK", "10"},
                      {"QT_QPA_PLATFORM", "offscreen"}};
        const std::string port =
            run.spec ? std::string(run.spec) : "sim:chip=" + chipName + ",time=virtual,file=" + dir.file("sim.chip");
        const auto r = pt::RunWithDouble(dir, pt::ProgramCopy(dir, name, c.program, c.bidiOff),
                                         {"--port", port, "--trace", dir.file(name + ".trace")}, d,
                                         dir.file("double-" + name), ZANDOR_WINDOW_DRIVER);
        EXPECT_EQ(r.status, 0) << r.err;
        reports[name] = zt::ReadText(dir.file(name + ".report"));
        traces[name] = zt::ReadLines(dir.file(name + ".trace"));
        EXPECT_EQ(reports[name].find("timeout"), std::string::npos) << reports[name];
        EXPECT_EQ(reports[name].find("no such control"), std::string::npos) << reports[name];
        if (run.spec) {
            const std::string calls = pt::CallsOf(dir.file("double-" + name));
            EXPECT_EQ(pt::BoardAtClose(calls), "board idle and safe\n") << calls;
        }
    }
    ASSERT_GT(traces["sim"].size(), 100u) << reports["sim"];
    if (std::getenv("ZANDOR_SHOW_REPORT"))
        std::fputs(reports["sim"].c_str(), stderr);
    for (const std::string name : {"auto", "parport0"}) {
        SCOPED_TRACE("--port " + name);
        EXPECT_EQ(reports[name], reports["sim"]);
        const auto& trace = traces[name];
        const auto& want = traces["sim"];
        const size_t n = std::min(trace.size(), want.size());
        for (size_t i = 0; i < n; ++i)
            if (trace[i] != want[i]) {
                ADD_FAILURE() << "the traces part at line " << i + 1 << ": through ppdev \"" << trace[i]
                              << "\", simulated board \"" << want[i] << "\"";
                break;
            }
        EXPECT_EQ(trace.size(), want.size());
        const auto chip = zt::LoadChip(dir.file(name + ".chip"));
        const auto wantChip = zt::LoadChip(dir.file("sim.chip"));
        EXPECT_EQ(chip.memory, wantChip.memory);
        EXPECT_EQ(chip.lockBits, wantChip.lockBits);
    }
}

INSTANTIATE_TEST_SUITE_P(AllChips, WindowThroughDouble, testing::ValuesIn(AllCases()), CaseName);

} // namespace
