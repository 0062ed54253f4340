// zandor-cli on the USB adapter backend: without an adapter it stops with
// the cause; through the adapter model it programs the simulated chip as the
// parallel-port path does; an adapter pulled out in the middle of a write
// gives an error that says where the run was and what the chip holds.
#include <gtest/gtest.h>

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

TEST(CliAdapter, UnpluggedDuringAWrite)
{
    zt::Scratch dir;
    zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0x0000, 256)));
    struct Case {
        const char* chip;
        const char* where;
    };
    for (const Case& c : {Case{"AT89C2051", "the write stopped in the record at 0x00"},
                          Case{"AT89C51-5V", "the write stopped at 0x00"}}) {
        SCOPED_TRACE(c.chip);
        // Without the signature read first, the sixth transfer is the write's.
        const auto r = RunCliProgram(dir, Join(ModelArgs(c.chip, dir.file(std::string(c.chip) + ".chip"), ",unplug=6"),
                                               {"--no-check-id", "write", dir.file("image.hex")}));
        EXPECT_EQ(r.status, 2);
        for (const char* part : {"stopped answering", c.where, "the bytes before it are programmed", "12 V",
                                 "erase and write again"})
            EXPECT_NE(r.err.find(part), std::string::npos) << part << "\n" << r.err;
    }
}
