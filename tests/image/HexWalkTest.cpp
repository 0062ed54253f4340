// The walk of the image text, done once before the board is touched: the
// texts the board's walk would stop on are found here and leave the text as
// it was; a good text gives one segment a record, in the file's order.
#include <gtest/gtest.h>

#include "base/Failure.h"
#include "image/HexWalk.h"

namespace zandor {
namespace {

ImageText WalkedText(const std::vector<std::string>& lines)
{
    ImageText t;
    t.setLines(lines);
    return t;
}

TEST(HexWalk, FindsTheErrorWithoutAPort)
{
    struct Case {
        std::vector<std::string> lines;
        const char* pair;   // the pair the walk stops on
    };
    const Case cases[] = {
        {{";  D51 V1.0 8051 Disassembly of temxyzbg.hex", ";", "        org     0000h", "        ljmp    X0030"}, "$  "},
        {{":0200000001A05D", ":01001000G0F0", ":00000001FF"}, "$G0"},
        {{":0200000001A05D"}, "$"},
        {{":00123400BA"}, "$"},
        {{":0"}, "$"},
        {{}, "$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pair);
        const ImageText image = WalkedText(c.lines);
        try {
            WalkHexText(image);
            ADD_FAILURE() << "no error";
        } catch (const FailureError& e) {
            EXPECT_EQ(e.failure.kind, FailureKind::ImageNotNumber);
            EXPECT_EQ(e.failure.found, c.pair);
        }
        EXPECT_EQ(image.lines(), WalkedText(c.lines).lines());
    }
}

TEST(HexWalk, GoodTextGivesOneSegmentARecord)
{
    const ImageText image = WalkedText({":020000040000FA", ":10000000000102030405060708090A0B0C0D0E0F78",
                                        ":01001000FFF0", ":0200000001A05D", ":00000001FF"});
    const HexWalk walk = WalkHexText(image);
    const ByteSegments& plan = walk.bytes;
    EXPECT_EQ(plan.byteTotal, 19u);
    ASSERT_EQ(walk.records.size(), 4u) << "every line before the end line";
    ASSERT_EQ(plan.segments.size(), 4u) << "one segment a record";
    EXPECT_TRUE(plan.segments[0].bytes.empty());
    EXPECT_EQ(walk.records[0].base, 0);
    EXPECT_EQ(plan.segments[1].bytes.size(), 16u);
    EXPECT_EQ(plan.segments[2].start, 0x0010u);
    EXPECT_EQ(plan.segments[2].bytes, std::vector<uint8_t>{0xFF});
    EXPECT_EQ(plan.segments[3].bytes, (std::vector<uint8_t>{0x01, 0xA0}));
    EXPECT_EQ(image.lineCount(), 5u);
}

} // namespace
} // namespace zandor
