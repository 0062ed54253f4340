#include <gtest/gtest.h>

#include "port/Port.h"
#include "port/PortProbe.h"
#include "tests/port/RegisterPort.h"

using namespace zandor;

TEST(Probe, TrafficAndIdleState)
{
    RegisterPort io;
    io.control = 0xC0;   // bits 6 and 7 as many ports read them
    io.released = 0xFF;
    Timing t;
    MemoryTrace trace;
    Port p(io, t, &trace);
    EXPECT_EQ(ProbePort(p), 0xFF);
    EXPECT_EQ(trace.lines,
              (std::vector<std::string>{"W 00", "C 27", "W 03", "R FF", "D 07", "W 00", "C 27"}));
    // Left idle: latch 0x00, lines released, low six bits 0x27, upper bits kept.
    EXPECT_EQ(io.data, 0x00);
    EXPECT_EQ(io.control, 0xE7);
}

TEST(Probe, AnOutputOnlyPortEchoesTheLatch)
{
    struct EchoPort : RegisterPort {
        uint8_t readData() override { return data; }
    } io;
    Timing t;
    Port p(io, t);
    EXPECT_EQ(ProbePort(p), 0x03);
}

struct DecisionCase {
    uint8_t value;
    bool marker;
    uint8_t bidi;
    bool outputOnly, switchedOff, warning;
};

TEST(Probe, Decisions)
{
    for (const DecisionCase c : {
             DecisionCase{0xFF, false, 1, false, false, false},
             DecisionCase{0xFF, true, 0, false, true, false},
             DecisionCase{0x03, false, 0, true, false, false},
             DecisionCase{0x03, true, 0, true, false, false},   // the marker is not what switches it off
             DecisionCase{0x00, false, 1, false, false, true},
             DecisionCase{0x00, true, 1, false, false, true},   // marker ignored
             DecisionCase{0x7F, true, 1, false, false, true},
         }) {
        const ProbeDecision d = DecideProbe(c.value, c.marker);
        EXPECT_EQ(d.bidiMode(), c.bidi) << int(c.value) << c.marker;
        EXPECT_EQ(d.outputOnly, c.outputOnly) << int(c.value) << c.marker;
        EXPECT_EQ(d.switchedOff, c.switchedOff) << int(c.value) << c.marker;
        EXPECT_EQ(d.pullupWarning, c.warning) << int(c.value) << c.marker;
    }
}
