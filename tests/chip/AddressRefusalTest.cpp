// The address check of a walked text for the chip in the socket: the bytes
// the chip does not have, named by their line before the board is touched.
#include "ChipBench.h"

#include "image/ChipPlan.h"
#include "words/ChipWords.h"
#include "words/FailureWords.h"

namespace zandor::test {
namespace {

// Bytes the chip does not have are refused before the board is touched:
// they would land at a wrapped address, or at the low addresses when an
// extended address record is passed over.
TEST(AddressRefusal, BytesBeyondTheChip)
{
    struct Case {
        const char* chip;
        std::vector<std::string> lines;
        const char* refusal;   // the start of the refusal; "" when accepted
    };
    const Case cases[] = {
        {"AT89C2051", {":040F000012345678D9", ":00000001FF"}, "Line 1: address 0F00 is beyond the 2048 bytes of the AT89C2051 (0000 to 07FF)"},
        {"AT89C2051", {":0200000001A05D", ":0407FE0012345678E3", ":00000001FF"}, "Line 2: address 0800 is beyond"},
        {"AT89C2051", {":0407FC0012345678E5", ":00000001FF"}, ""},
        {"AT89C1051", {":01040000AA51", ":00000001FF"}, "Line 1: address 0400 is beyond the 1024 bytes of the AT89C1051"},
        {"AT89C51-12V", {":01FFFF00AA57", ":00000001FF"}, "Line 1: address FFFF is beyond the 4096 bytes"},
        {"AT89C51-5V", {":01100000AA45", ":00000001FF"}, "Line 1: address 1000 is beyond"},
        {"AT89C4051", {":020000040000FA", ":0100000055AA", ":00000001FF"}, ""},
        {"AT89C4051", {":020000040001F9", ":0100000055AA", ":00000001FF"}, "Line 1: an extended address record (type 04)"},
        {"AT89C51-12V", {":020000021000EC", ":0100000055AA", ":00000001FF"}, "Line 1: an extended address record (type 02)"},
        // A base of 16 bytes would not fit any address: malformed, whatever its value.
        {"AT89C51-12V", {":0100000055AA", ":10007002F3227F01EFF4F590907530C00712006211", ":00000001FF"},
         "Line 2: an extended address record (type 02) must hold 2 data bytes, this one holds 16"},
        {"AT89C4051", {":0100000055AA", ":03000004000000F9", ":00000001FF"},
         "Line 2: an extended address record (type 04) must hold 2 data bytes, this one holds 3"},
        {"AT89C51-12V", {":0100000055AA", ":00000001FF", ":01FFFF00AA57"}, ""},   // after the end line: never walked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.front());
        const std::optional<Failure> failure = AddressFailure(WalkHexText(Text(c.lines)), ChipType(c.chip));
        const std::string refusal = failure ? FailureText(*failure, FaultReader::Window) : "";
        if (*c.refusal == '\0')
            EXPECT_EQ(refusal, "");
        else
            EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
    }
}

} // namespace
} // namespace zandor::test
