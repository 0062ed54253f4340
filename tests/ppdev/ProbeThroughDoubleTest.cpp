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

INSTANTIATE_TEST_SUITE_P(Kinds, CliProbe,
                         testing::Values(ProbeCase{"bidi", "FF"}, ProbeCase{"spp", "03"}, ProbeCase{"nopullup", "00"}));

} // namespace
