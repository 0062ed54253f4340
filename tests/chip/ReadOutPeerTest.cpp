// The read-out text is Intel HEX that an independent tool accepts: srec_cat
// reads it without a checksum complaint and gives back the chip's bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/chip/SimStation.h"
#include "tests/chip/TextWalk.h"

using namespace zandor;
using zandor::test::ReadChip;
using zandor::test::SimStation;

TEST(ReadOutPeer, SrecCatReadsTheReadOutBack)
{
    for (const char* chip : {"AT89C2051", "AT89C51-12V"}) {
        SimStation s(std::string("chip=") + chip);
        ASSERT_TRUE(s);
        std::vector<uint8_t> bytes(s.board->memory().size());
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>((i * 37) ^ (i >> 8));
        s.board->setMemory(bytes);

        ChipContext ctx = s.ctx();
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
