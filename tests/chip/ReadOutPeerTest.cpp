// The read-out text is Intel HEX that an independent tool accepts: srec_cat
// reads it without a checksum complaint and gives back the chip's bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/chip/TextWalk.h"
#include "sim/SimulatedBoard.h"

using namespace zandor;
using zandor::test::ReadChip;

TEST(ReadOutPeer, SrecCatReadsTheReadOutBack)
{
    for (const char* chip : {"AT89C2051", "AT89C51-12V"}) {
        std::string err;
        auto board = SimulatedBoard::create(std::string("chip=") + chip + ",time=virtual", &err);
        ASSERT_TRUE(board) << err;
        std::vector<uint8_t> bytes(board->memory().size());
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>((i * 37) ^ (i >> 8));
        board->setMemory(bytes);

        Timing timing;
        timing.DelayBase = 23940;
        Port port(*board, timing);
        ChipState state;
        ChipContext ctx{port, state, kStandardTiming};
        ImageText image;
        ReadChip(ctx, *FindDevicePart(chip), image, {});

        const auto dir = std::filesystem::temp_directory_path() / ("zandor-peer-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string hex = (dir / "read.hex").string();
        const std::string bin = (dir / "read.bin").string();
        image.saveFile(hex);
        const std::string cmd = "srec_cat " + hex + " -intel -o " + bin + " -binary 2>" + (dir / "err.txt").string();
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "srec_cat refused the read-out of " << chip;
        std::ifstream in(bin, std::ios::binary);
        const std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(back, bytes) << chip;
        std::ifstream errs(dir / "err.txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(errs), {}), "") << chip;
        std::filesystem::remove_all(dir);
    }
}
