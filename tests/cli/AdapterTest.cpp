// zandor-cli on the USB adapter backend: without an adapter it stops with
// the cause; through the adapter model it programs the simulated chip as the
// parallel-port path does; an adapter pulled out in the middle of a write
// stops the run as a vanished parallel port does.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/cli/CliSupport.h"

namespace {

using zt::Join;
using zt::RunCliProgram;

std::vector<std::string> ModelArgs(const std::string& chip, const std::string& chipFile, const std::string& more = "")
{
    return {"--chip", chip, "--port", "ftdi:sim,time=virtual,chip=" + chip + ",file=" + chipFile + more, "--mhz",
            "2394.9"};
}

} // namespace

TEST(CliAdapter, NoAdapterIsStatus2WithTheCause)
{
    zt::Scratch dir;
    const auto r = RunCliProgram(dir, {"--port", "ftdi", "--mhz", "2394.9", "probe"});
    if (r.status == 0)
        GTEST_SKIP() << "an adapter is plugged in";
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("no USB adapter found"), std::string::npos) << r.err;
}

TEST(CliAdapter, WrittenThroughTheModelVerifiesOnTheParallelPath)
{
    zt::Scratch dir;
    const std::string chipFile = dir.file("board.chip");
    zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0x0100, 40)));
    for (const char* chip : {"AT89C2051", "AT89C51-12V"}) {
        SCOPED_TRACE(chip);
        std::filesystem::remove(chipFile);
        const auto cwv = RunCliProgram(dir, Join(ModelArgs(chip, chipFile), {"--trace", dir.file("t.txt"), "cwv",
                                                                              dir.file("image.hex")}));
        EXPECT_EQ(cwv.status, 0) << cwv.err;
        const auto trace = zt::ReadLines(dir.file("t.txt"));
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace[0].rfind("# waits timed by the USB adapter", 0), 0u) << trace[0];
        const auto verify = RunCliProgram(dir, Join(zt::SimArgs(chip, chipFile), {"verify", dir.file("image.hex")}));
        EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    }
}

// With the default keys (time=real) the board behind the model keeps the
// model's clock, which is the PC's: every write cycle is given its time and
// the chip holds the image, also with every processor busy.
TEST(CliAdapter, TheModelInRealTimeProgramsACorrectChip)
{
    zt::Scratch dir;
    const std::string chipFile = dir.file("board.chip");
    zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0x0000, 256)));
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "busy" : "idle");
        std::atomic<bool> stop{false};
        std::vector<std::thread> spinners;
        if (busy)
            for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
                spinners.emplace_back([&stop] {
                    volatile uint64_t n = 0;
                    while (!stop.load(std::memory_order_relaxed))
                        n = n + 1;
                });
        std::filesystem::remove(chipFile);
        const auto cwv = RunCliProgram(dir, {"--chip", "AT89C2051", "--port",
                                             "ftdi:sim,chip=AT89C2051,file=" + chipFile, "--mhz", "2394.9",
                                             "--timing", "short", "cwv", dir.file("image.hex")});
        stop = true;
        for (auto& t : spinners)
            t.join();
        EXPECT_EQ(cwv.status, 0) << cwv.out << cwv.err;
        const auto verify =
            RunCliProgram(dir, Join(zt::SimArgs("AT89C2051", chipFile), {"verify", dir.file("image.hex")}));
        EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    }
}

// -v names the wait the adapter gives a delay unit, not the PC's count-down.
TEST(CliAdapter, VerboseNamesTheAdaptersDelayUnit)
{
    zt::Scratch dir;
    for (const auto& [timing, unit] : {std::pair{"standard", "delay unit: 20.00 us, timed by the USB adapter's clock"},
                                       std::pair{"short", "delay unit: 2.00 us, timed by the USB adapter's clock"}}) {
        const auto r = RunCliProgram(dir, {"-v", "--timing", timing, "--port", "ftdi:sim,time=virtual", "--mhz",
                                           "2394.9", "probe"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE((r.out + r.err).find(unit), std::string::npos) << r.out << r.err;
        EXPECT_EQ((r.out + r.err).find("count-down"), std::string::npos) << r.out << r.err;
    }
}

// A lost adapter is a failed port, as a parallel port that vanishes: the
// run stops at the next stop point and names the stage and what the chip
// holds.
TEST(CliAdapter, UnpluggedDuringAWrite)
{
    zt::Scratch dir;
    zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0x0000, 256)));
    for (const char* chip : {"AT89C2051", "AT89C51-5V"}) {
        SCOPED_TRACE(chip);
        // Without the signature read first, the sixth transfer is the write's.
        const auto r = RunCliProgram(dir, Join(ModelArgs(chip, dir.file(std::string(chip) + ".chip"), ",unplug=6"),
                                               {"--no-check-id", "write", dir.file("image.hex")}));
        EXPECT_EQ(r.status, 2);
        for (const char* part : {"the USB adapter stopped answering during the write (unplugged?)",
                                 "the closing sequence was sent as far as the port answered",
                                 "the chip is only partly programmed"})
            EXPECT_NE(r.err.find(part), std::string::npos) << part << "\n" << r.err;
    }
}
