// The start-up probe through libieee1284 and ppdev: the value read back
// with the data lines released is the board's, as through sim:probe=.
#include "tests/ppdev/DoubleSupport.h"

namespace {

struct ProbeCase {
    const char* probe;   // the board's probe= option
    const char* value;   // what the probe reads back
};

class CliProbe : public testing::TestWithParam<ProbeCase> {};

TEST_P(CliProbe, ReadsBackWhatTheBoardDrives)
{
    for (const char* spec : {"auto", "parport0"}) {
        zt::Scratch dir;
        pt::Double d;
        d.sim = std::string("probe=") + GetParam().probe;
        const auto r = pt::RunWithDouble(dir, pt::Program("zandor-cli"), {"--port", spec, "--mhz", "2394.9", "probe"},
                                         d, dir.file("double"));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("Probe value: ") + GetParam().value), std::string::npos) << spec << "\n" << r.out;
        const std::string calls = pt::CallsOf(dir.file("double"));
        EXPECT_NE(calls.find("ioctl PPCLAIM"), std::string::npos) << calls;
    }
}

// The claim makes the kernel write its idle control value 0x0C: on this
// board PROG low and the 20-pin socket's reset held. The program's first
// write follows at once; the clock is measured (half a second on the
// double's clock) before the port is opened.
TEST(CliClaim, TheFirstWriteFollowsTheClaimAtOnce)
{
    zt::Scratch dir;
    pt::Double d;
    const auto r = pt::RunWithDouble(dir, pt::Program("zandor-cli"), {"--port", "parport0", "probe"}, d,
                                     dir.file("double"));
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string calls = pt::CallsOf(dir.file("double"));
    const std::string said = "the claim's control value stood ";
    const size_t at = calls.find(said);
    ASSERT_NE(at, std::string::npos) << calls;
    const long us = std::stol(calls.substr(at + said.size()));
    EXPECT_LT(us, 1000) << calls;
}

INSTANTIATE_TEST_SUITE_P(Kinds, CliProbe,
                         testing::Values(ProbeCase{"bidi", "FF"}, ProbeCase{"spp", "03"}, ProbeCase{"nopullup", "00"}));

} // namespace

namespace {

struct WindowProbeCase {
    const char* probe;   // the board's probe= option
    const char* read;    // the trace line of the probe's read
    const char* mode;    // what the information box says of the port
    bool pullUpBox;      // the missing pull-ups message at start-up
};

class WindowProbe : public testing::TestWithParam<WindowProbeCase> {};

// The window's start-up probe, in both programs, through --port auto and
// --port parport0: the information box names the real port, not the
// simulated board the window would fall back to.
TEST_P(WindowProbe, DecidesFromWhatTheBoardDrives)
{
    const WindowProbeCase& c = GetParam();
    for (const char* program : {"zandor", "zandor2"})
        for (const char* spec : {"auto", "parport0"}) {
            SCOPED_TRACE(std::string(program) + " --port " + spec);
            zt::Scratch dir;
            pt::Double d;
            d.sim = std::string("probe=") + c.probe;
            d.realClock = true;   // the window's timers run on the host's clock
            d.extraEnv = {{"ZANDOR_DRIVE", "Info2,Exit1"}, {"ZANDOR_DRIVE_REPORT", dir.file("report")},
                          {"QT_QPA_PLATFORM", "offscreen"}};
            const auto r = pt::RunWithDouble(dir, pt::ProgramCopy(dir, "bin", program), {"--port", spec, "--trace", dir.file("trace")},
                                             d, dir.file("double"), ZANDOR_WINDOW_DRIVER);
            EXPECT_EQ(r.status, 0) << r.err;
            const auto trace = zt::ReadLines(dir.file("trace"));
            ASSERT_GE(trace.size(), 4u);
            EXPECT_EQ(trace[3], c.read);
            const std::string report = zt::ReadText(dir.file("report"));
            EXPECT_NE(report.find(std::string("LPT mode is ") + c.mode), std::string::npos) << report;
            EXPECT_NE(report.find("Port: parport0 at 0x378"), std::string::npos) << report;
            EXPECT_EQ(report.find("box: I can not correctly detect your LPT1 port.") != std::string::npos, c.pullUpBox)
                << report;
            pt::CallsOf(dir.file("double"));
        }
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowProbe,
                         testing::Values(WindowProbeCase{"bidi", "R FF", "Bidirectional", false},
                                         WindowProbeCase{"spp", "R 03", "SPP (Normal)", false},
                                         WindowProbeCase{"nopullup", "R 00", "Bidirectional", true}));

} // namespace
