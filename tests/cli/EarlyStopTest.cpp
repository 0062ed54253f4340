// A run that stops part-way (here: programming pulses that overran, so the
// pulse guard gives up) says in its one error line what the chip holds now:
// erased or not, and how far the image got. The simulated chip confirms it.
#include <gtest/gtest.h>

#include "tests/cli/CliSupport.h"

namespace {

using zt::Join;
using zt::RunCliProgram;

} // namespace

TEST(CliEarlyStop, SaysWhatTheChipHolds)
{
    // Two records of 16 bytes; a stalled pulse from the given one on.
    const auto image = zt::Pattern(0x0100, 32);
    struct Case {
        const char* command;
        const char* stall;   // first stalled pulse : how many
        std::string holding;
        size_t programmed;   // bytes of the image the chip must hold at least
    };
    const std::vector<Case> cases{
        {"cwv", "20:10", "the chip was erased and holds the image up to 0x010F; run cwv again", 16},
        {"write", "20:10", "the chip was not erased and holds the image up to 0x010F; run cwv again", 16},
        {"cwv", "1:10", "the chip was erased and holds none of the image; run cwv again", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " stall:" + c.stall);
        zt::Scratch dir;
        zt::WriteText(dir.file("image.hex"), zt::HexImage(image));
        const std::string chip = dir.file("board.chip");
        const auto r = RunCliProgram(dir, {"-q", "--chip", "AT89C2051", "--port",
                                           "sim:time=virtual,file=" + chip + ",fault=stall:" + c.stall, "--mhz",
                                           "2394.9", c.command, dir.file("image.hex")});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(zt::CountOf(r.err, "\n"), 1u) << r.err;
        EXPECT_NE(r.err.find("could not be kept within 110 us"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("; " + c.holding + "\n"), std::string::npos) << r.err;
        const auto memory = zt::LoadChip(chip).memory;
        size_t held = 0;
        for (const auto& [address, value] : image)
            held += memory.at(address) == value;
        EXPECT_GE(held, c.programmed);
        EXPECT_LT(held, image.size()) << "the run stopped part-way";
    }
}
