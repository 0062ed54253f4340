// The SHA-256 of the production log against sha256sum, on the lengths
// where the padding changes (55, 56, 63, 64, 65 bytes), nothing at all, and
// a large file of every byte value.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli/Sha256.h"
#include "tests/cli/CliSupport.h"

namespace {

std::string PeerSha256(const zt::Scratch& dir, const std::string& bytes)
{
    const std::string file = dir.file("in.bin"), out = dir.file("sum.txt");
    zt::WriteText(file, bytes);
    const std::string command = "sha256sum '" + file + "' > '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return zt::ReadText(out).substr(0, 64);
}

} // namespace

TEST(Sha256, AgreesWithSha256sum)
{
    zt::Scratch dir;
    std::vector<std::string> inputs{"", "abc"};
    for (size_t n : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u})
        inputs.push_back(std::string(n, 'a'));
    std::string large;
    for (unsigned i = 0; i < 300000; ++i)
        large += static_cast<char>((i * 131u + (i >> 8)) & 0xFF);
    inputs.push_back(large);
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.size());
        EXPECT_EQ(zandor::cli::Sha256Hex(in), PeerSha256(dir, in));
    }
    // Added in pieces, the same digest as at once.
    zandor::cli::Sha256 pieces;
    for (size_t at = 0; at < large.size(); at += 1000)
        pieces.add(std::string_view(large).substr(at, 1000));
    std::string hex;
    for (uint8_t b : pieces.finish()) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    EXPECT_EQ(hex, zandor::cli::Sha256Hex(large));
}
