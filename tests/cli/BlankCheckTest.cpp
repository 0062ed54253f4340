// The blank check finds the bytes of a read-out that are not FF.
#include <gtest/gtest.h>

#include "chip/ChipFindings.h"
#include "image/IntelHexBytes.h"

using namespace zandor;

namespace {

ImageText Text(std::vector<std::string> lines)
{
    ImageText t;
    t.setLines(std::move(lines));
    return t;
}

const std::string kBlankLine0 = ":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00";
const std::string kBlankLine1 = ":10001000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF0";

} // namespace

TEST(CliBlankCheck, FindsEveryByteThatIsNotFF)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::pair<uint32_t, uint8_t>> found;
    };
    const std::vector<Case> cases{
        {"erased", {kBlankLine0, kBlankLine1, ":00000001FF"}, {}},
        {"first and last byte of a record",
         {kBlankLine0, ":1000100000FFFFFFFFFFFFFFFFFFFFFFFFFFFF7F71", ":00000001FF"},
         {{0x0010, 0x00}, {0x001F, 0x7F}}},
        {"high addresses", {":100FF000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFE02", ":00000001FF"}, {{0x0FFF, 0xFE}}},
        {"lower-case digits", {":10000000feFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF01"}, {{0x0000, 0xFE}}},
        {"no data records at all", {":00000001FF"}, {}},
        // Lines that are no data record are passed over, short ones end early.
        {"garbage", {"", ":", "hello", ":1", ":0200000400FFFB", ":100000G0FF", ":1000000012"}, {{0x0000, 0x12}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = NonBlankBytes(ReadIntelHexBytes(Text(c.lines)).bytes);
        ASSERT_EQ(found.size(), c.found.size());
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].address, c.found[i].first);
            EXPECT_EQ(found[i].value, c.found[i].second);
        }
    }
}
