// The Device menu in the model: the 20-pin types are refused while the code
// size is larger than their memory, and cannot be compared with an empty one.
#include "tests/form/FormFixture.h"

using namespace zandor;
using zf::ControlId;
using zf::Model;

TEST(DeviceModel, SizeChecksOfTheTwentyPinTypes)
{
    struct Case {
        unsigned bytes;   // the accepted file's code size
        ControlId item;
        bool accepted;
        std::string message;
    };
    const std::string more = "\rUse other processor with more memory!!!";
    const std::vector<Case> cases{
        {0, ControlId::AT89C10511, true, ""},
        {1024, ControlId::AT89C10511, true, ""},
        {1025, ControlId::AT89C10511, false, "Code size in byte is 1025 and memory size for AT89C1051 is only 1024 byte" + more},
        {2048, ControlId::AT89C20511, true, ""},
        {2049, ControlId::AT89C20511, false, "Code size in byte is 2049 and memory size for AT89C2051 is only 2048 byte" + more},
        {2049, ControlId::AT89C40511, true, ""},
        {4096, ControlId::AT89C40511, true, ""},
        {4096, ControlId::AT89C5112V1, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " " + zf::RecordingView::Name(c.item));
        Model m;
        if (c.bytes > 0)
            m.open("a.hex", zf::ImageOf(c.bytes));
        m.click(ControlId::Def12);   // a known selection before each case: AT89C51-12V
        m.take();
        ASSERT_EQ(m.f().codeSize(), std::optional<uint32_t>(c.bytes));
        m.click(c.item);
        const std::string name = zf::RecordingView::Name(c.item);
        if (c.accepted) {
            EXPECT_EQ(m.view[ControlId::cpu].caption, m.view[c.item].caption);
            EXPECT_EQ(m.f().checkedDevice(), c.item);
            EXPECT_TRUE(m.view[c.item].checked);
            EXPECT_TRUE(m.take().empty());
        } else {
            EXPECT_EQ(m.take(), std::vector<std::string>{c.message});
            EXPECT_EQ(m.view[ControlId::cpu].caption, "AT89C51-12V");
            EXPECT_EQ(m.f().checkedDevice(), ControlId::AT89C5112V1);
            EXPECT_TRUE(m.view[ControlId::AT89C5112V1].checked);
            EXPECT_FALSE(m.view[c.item].checked);
        }
    }
}

// After a refused file the code size is empty: a 20-pin type cannot be
// compared with it and changes nothing; a 40-pin type is taken.
TEST(DeviceModel, AnEmptyCodeSizeCannotBeComparedAndChangesNothing)
{
    Model m;
    m.click(ControlId::AT89C40511);
    m.open("bad.hex", ":0300000002000GF0\n:00000001FF\n");
    ASSERT_EQ(m.f().codeSize(), std::nullopt);
    EXPECT_EQ(m.view[ControlId::Label4].caption, "");
    m.take();
    m.click(ControlId::AT89C10511);
    EXPECT_EQ(m.dialogs.errors, std::vector<std::string>{"'' is not a valid integer value"});
    EXPECT_EQ(m.view[ControlId::cpu].caption, "AT89C4051");
    EXPECT_EQ(m.f().checkedDevice(), ControlId::AT89C40511);
    EXPECT_TRUE(m.view[ControlId::AT89C40511].checked);
    m.click(ControlId::AT89C515V1);
    EXPECT_EQ(m.view[ControlId::cpu].caption, "AT89C51-5V");
    EXPECT_EQ(m.f().part()->name, "AT89C51-5V");
}

// The toggles decide their direction from the model's fields, and their
// captions follow.
TEST(DeviceModel, TogglesFollowTheirFields)
{
    Model m;
    EXPECT_FALSE(m.f().defaultDevice());
    m.click(ControlId::AT89C20511);
    m.click(ControlId::Def12);
    EXPECT_TRUE(m.f().defaultDevice());
    EXPECT_EQ(m.view[ControlId::Def12].caption, "Set no default processor");
    EXPECT_EQ(m.f().part()->name, "AT89C51-12V");
    EXPECT_EQ(m.view[ControlId::Label8].caption, "");   // no size check, Bit3 untouched
    EXPECT_FALSE(m.view[ControlId::l3].visible);
    m.click(ControlId::Def12);
    EXPECT_FALSE(m.f().defaultDevice());
    EXPECT_EQ(m.f().part(), nullptr);
    EXPECT_EQ(m.f().checkedDevice(), std::nullopt);
    EXPECT_EQ(m.view[ControlId::Def12].caption, "Set AT89C51-12V as def.");

    m.click(ControlId::Disabled1);
    EXPECT_TRUE(m.f().readingSwitchedOff());
    EXPECT_EQ(m.view[ControlId::Disabled1].caption, "Enabled Bidi.");
    EXPECT_EQ(m.view[ControlId::Cwv].caption, "Clear-Write");
    m.click(ControlId::Disabled1);
    EXPECT_FALSE(m.f().readingSwitchedOff());
    EXPECT_EQ(m.view[ControlId::Disabled1].caption, "Disabled Bidi.");
    EXPECT_EQ(m.view[ControlId::Cwv].caption, "Clear-Write-Verify ");
    EXPECT_TRUE(m.dialogs.shown.empty());
}
