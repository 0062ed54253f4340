// The sample program of the Windows zip, data/windows/blink.hex, is what its
// source beside it assembles to, so the two never drift apart.
#include "D51TestSupport.h"

using namespace d51test;

TEST(SampleProgram, BlinkHexIsItsSourceAssembled)
{
    D51_REQUIRE_TOOL("as31");
    ScratchDir dir;
    const fs::path samples = fs::path(ZANDOR_SOURCE_DIR) / "data" / "windows";
    fs::copy_file(samples / "blink.asm", dir / "blink.asm");
    ASSERT_EQ(assembleWithAs31(dir.path(), "blink"), "");
    const ByteMap shipped = readHexBytes(samples / "blink.hex");
    EXPECT_EQ(readHexBytes(dir / "blink.hex"), shipped);
    // A program for the smallest chip of the family: it fits the AT89C1051's 1 KB.
    ASSERT_FALSE(shipped.empty());
    EXPECT_LT(shipped.rbegin()->first, 1024u);
}
