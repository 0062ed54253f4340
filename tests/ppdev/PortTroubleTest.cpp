// Each way a parallel port fails to open, as the kernel shows it to
// libieee1284 through the ppdev double: zandor-cli stops with status 2 and
// says what is wrong and what to do; the window says it on standard error
// and in a box at start-up, and goes on with the simulated board, which its
// caption names.
#include "tests/ppdev/DoubleSupport.h"

namespace {

struct Trouble {
    const char* mode;   // the double's case
    const char* text;   // the diagnosis
};

const Trouble kTroubles[] = {
    {"nodriver",
     "no parallel port driver is loaded; if this PC has a parallel port, load the drivers (sudo modprobe parport_pc "
     "ppdev)"},
    {"noport", "no parallel port found: the parallel port driver is loaded but the kernel knows no port"},
    {"noppdev", "the kernel knows parport0, but its driver for programs, ppdev, is not loaded (sudo modprobe ppdev)"},
    {"eacces",
     "/dev/parport0: permission denied; add yourself to the lp group (sudo adduser $USER lp), then log out and in "
     "again"},
    {"ebusy",
     "/dev/parport0 is busy: another program or the printer driver holds it; end that program, or unload the printer "
     "driver (sudo modprobe -r lp) and start again"},
};

class PortTrouble : public testing::TestWithParam<Trouble> {};

TEST_P(PortTrouble, ZandorCliStopsWithTheDiagnosis)
{
    const Trouble& t = GetParam();
    for (const char* spec : {"auto", "parport0"}) {
        SCOPED_TRACE(std::string("--port ") + spec);
        zt::Scratch dir;
        pt::Double d;
        d.mode = t.mode;
        d.sim = "file=" + dir.file("chip");
        const auto r = pt::RunWithDouble(dir, pt::Program("zandor-cli"),
                                         {"--port", spec, "--mhz", "2394.9", "-p", "AT89C2051", "erase"}, d,
                                         dir.file("double"));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(t.text), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("erase"), std::string::npos) << "no chip command may run: " << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.file("chip"))) << "the board behind the port was driven";
        pt::CallsOf(dir.file("double"));
    }
}

TEST_P(PortTrouble, TheWindowSaysItAtStartUpAndRunsOnTheSimulatedBoard)
{
    const Trouble& t = GetParam();
    for (const char* spec : {"auto", "parport0"}) {
        SCOPED_TRACE(std::string("--port ") + spec);
        zt::Scratch dir;
        pt::Double d;
        d.mode = t.mode;
        d.realClock = true;   // the window's timers run on the host's clock
        d.extraEnv = {{"ZANDOR_DRIVE", "Info2,Exit1"}, {"ZANDOR_DRIVE_REPORT", dir.file("report")},
                      {"QT_QPA_PLATFORM", "offscreen"}, {"ZANDOR_DRIVE_TITLE", "1"}};
        const auto r = pt::RunWithDouble(dir, pt::ProgramCopy(dir, "bin", "zandor"), {"--port", spec}, d, dir.file("double"),
                                         ZANDOR_WINDOW_DRIVER);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(std::string(t.text) + "; running on the simulated board"), std::string::npos) << r.err;
        const std::string report = zt::ReadText(dir.file("report"));
        bool boxSaid = false;
        for (const auto& line : zt::ReadLines(dir.file("report")))
            boxSaid = boxSaid || (line.rfind("box: ", 0) == 0 && line.find(t.text) != std::string::npos &&
                                  line.find("The program runs on the simulated board.") != std::string::npos);
        EXPECT_TRUE(boxSaid) << report;
        EXPECT_NE(report.find("|title=zandor - simulated board\n"), std::string::npos) << report;
        pt::CallsOf(dir.file("double"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PortTrouble, testing::ValuesIn(kTroubles),
                         [](const testing::TestParamInfo<Trouble>& i) { return std::string(i.param.mode); });

} // namespace
