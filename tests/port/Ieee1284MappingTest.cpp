#include <gtest/gtest.h>

#include "tests/port/Said.h"

#include <string>
#include <vector>

#include "port/Ieee1284Port.h"
#include "port/ParallelPort.h"
#include "port/Port.h"

using namespace zandor;

namespace {

// Records the libieee1284 calls the backend makes.
struct FakeCalls : Ieee1284Calls {
    std::vector<std::string>* log;
    int data = 0x5A;
    explicit FakeCalls(std::vector<std::string>* l) : log(l) {}
    int writeData(uint8_t v) override { log->push_back("data " + std::to_string(v)); return 0; }
    int readData() override { log->push_back("read"); return data; }
    int writeControl(uint8_t v) override { log->push_back("control " + std::to_string(v)); return 0; }
    int dataDir(int reverse) override { log->push_back("dir " + std::to_string(reverse)); return 0; }
};

} // namespace

TEST(Ieee1284Mapping, ControlNibbleIsInvertedOnStrobeAutoFeedSelectIn)
{
    struct Case { uint8_t raw; uint8_t ieee; };
    for (const Case c : {Case{0x07, 0x0C}, Case{0x06, 0x0D}, Case{0x05, 0x0E}, Case{0x04, 0x0F},
                         Case{0x0F, 0x04}, Case{0x0B, 0x00}, Case{0x00, 0x0B}}) {
        std::vector<std::string> log;
        Ieee1284Port port(std::make_unique<FakeCalls>(&log), "fake");
        port.writeControl(c.raw);
        ASSERT_GE(log.size(), 1u);
        EXPECT_EQ(log[0], "control " + std::to_string(c.ieee)) << int(c.raw);
    }
}

TEST(Ieee1284Mapping, DirectionBitAndShadowBits)
{
    std::vector<std::string> log;
    Ieee1284Port io(std::make_unique<FakeCalls>(&log), "fake");
    Timing t;
    Port p(io, t);
    io.writeControl(0xC7);   // bits 6, 7 as the port starts
    log.clear();

    p.SetControl(0x27);      // releases the lines
    p.SetControl(0x07);      // keeps them released: no second direction call
    p.SetControlDrive(0x07); // drives again
    EXPECT_EQ(log, (std::vector<std::string>{"control 12", "dir 1", "control 12", "control 12", "dir 0"}));
    // Bits 4, 6, 7 come back as written; bit 5 as the last direction.
    EXPECT_EQ(io.readControl(), 0xC7);
    p.SetControl(0x23);
    EXPECT_EQ(io.readControl(), 0xE3);

    log.clear();
    p.WriteData(0x8C);
    EXPECT_EQ(p.ReadData(), 0x5A);
    EXPECT_EQ(log, (std::vector<std::string>{"data 140", "read"}));
}

TEST(Ieee1284Mapping, NoPortHereGivesAReason)
{
    // This machine has no parallel port: the open fails with a reason that
    // names what failed, and leaves nothing behind.
    const OpenResult r = OpenParallelPort("parport7");
    if (r.port)
        GTEST_SKIP() << "a parport7 exists here";
    ASSERT_TRUE(r.failure);
    EXPECT_NE(Said(r.failure).find("parport7"), std::string::npos);
}
