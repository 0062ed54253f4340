#include "tests/app/AppFixture.h"
#include "tests/port/RegisterPort.h"

using namespace zandor;
using zt::TempDir;
using zt::Window;

namespace {

struct DeviceFixture : ::testing::Test {
    TempDir dir;
    RegisterPort io;
    Window w{io, dir.dir()};
    TForm1& f = *w;
    std::string cpu() { return f.cpu->text().toStdString(); }
    QAction* checked()
    {
        for (QAction* a : f.deviceGroup->actions())
            if (a->isChecked())
                return a;
        return nullptr;
    }
};

} // namespace

TEST_F(DeviceFixture, SizeChecksOfTheTwentyPinTypes)
{
    struct Case {
        const char* label;
        QAction* item;
        bool accepted;
        std::string message;
    };
    const std::string more = "\rUse other processor with more memory!!!";
    const std::vector<Case> cases{
        {"0", f.AT89C10511, true, ""},
        {"1024", f.AT89C10511, true, ""},
        {"1025", f.AT89C10511, false, "Code size in byte is 1025 and memory size for AT89C1051 is only 1024 byte" + more},
        {"2048", f.AT89C20511, true, ""},
        {"2049", f.AT89C20511, false, "Code size in byte is 2049 and memory size for AT89C2051 is only 2048 byte" + more},
        {"2049", f.AT89C40511, true, ""},
        {"4097", f.AT89C40511, false, "Code size in byte is 4097 and memory size for AT89C4051 is only 4096 byte" + more},
        {"4097", f.AT89C5112V1, true, ""},   // the 40-pin types take whatever the label holds
        {"", f.AT89C515V1, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.item->objectName().toStdString());
        f.Def12Click();   // a known selection before each case: AT89C51-12V
        if (TForm1::plainCaption(f.Def12) == "Set AT89C51-12V as def.")
            f.Def12Click();
        w.dialogs.shown.clear();
        f.Label4->setText(QString::fromLatin1(c.label));
        c.item->trigger();
        if (c.accepted) {
            EXPECT_EQ(cpu(), TForm1::plainCaption(c.item).toStdString());
            EXPECT_EQ(checked(), c.item);
            EXPECT_TRUE(w.dialogs.shown.empty());
        } else {
            EXPECT_EQ(w.dialogs.shown, std::vector<std::string>{c.message});
            EXPECT_EQ(cpu(), "AT89C51-12V");
            EXPECT_EQ(checked(), f.AT89C5112V1);
        }
    }
}

TEST_F(DeviceFixture, AnEmptyCodeSizeCannotBeComparedAndChangesNothing)
{
    f.AT89C40511->trigger();
    f.Label4->setText(QString());
    f.AT89C10511->trigger();
    EXPECT_EQ(w.dialogs.errors, std::vector<std::string>{"'' is not a valid integer value"});
    EXPECT_EQ(cpu(), "AT89C4051");
    EXPECT_EQ(checked(), f.AT89C40511);
}

TEST_F(DeviceFixture, ThirdLockBitFollowsTheFamily)
{
    f.AT89C5112V1->trigger();
    f.l3->setChecked(true);
    f.AT89C20511->trigger();
    EXPECT_EQ(f.Label8->text().toStdString(), "");
    EXPECT_TRUE(f.l3->isHidden());
    EXPECT_TRUE(f.l3->isChecked());   // hiding keeps the tick
    f.AT89C515V1->trigger();
    EXPECT_EQ(f.Label8->text().toStdString(), "Bit3");
    EXPECT_FALSE(f.l3->isHidden());
    EXPECT_TRUE(f.l3->isChecked());
}

TEST_F(DeviceFixture, DefaultDeviceTransitions)
{
    f.AT89C20511->trigger();
    f.Def12->trigger();
    EXPECT_EQ(cpu(), "AT89C51-12V");
    EXPECT_EQ(checked(), f.AT89C5112V1);
    EXPECT_EQ(f.Label8->text().toStdString(), "");   // no size check, Bit3 untouched
    EXPECT_TRUE(f.l3->isHidden());
    EXPECT_TRUE(dir.exists("89c51_12.dat"));
    EXPECT_EQ(TForm1::plainCaption(f.Def12).toStdString(), "Set no default processor");

    f.Def12->trigger();   // a second choice clears the default
    EXPECT_EQ(cpu(), "   No Select");
    EXPECT_EQ(checked(), nullptr);
    EXPECT_FALSE(dir.exists("89c51_12.dat"));
    EXPECT_EQ(TForm1::plainCaption(f.Def12).toStdString(), "Set AT89C51-12V as def.");

    // Clearing while a 20-pin type is checked leaves its check mark.
    f.Def12->trigger();
    f.AT89C20511->trigger();
    f.Def12->trigger();
    EXPECT_EQ(cpu(), "   No Select");
    EXPECT_EQ(checked(), f.AT89C20511);
    EXPECT_TRUE(w.dialogs.shown.empty());
}

TEST(DefaultDevice, KeptAcrossStarts)
{
    TempDir dir;
    {
        RegisterPort io;
        Window w(io, dir.dir());
        w->Def12->trigger();
    }
    RegisterPort io;
    Window w(io, dir.dir());
    EXPECT_EQ(w->cpu->text().toStdString(), "AT89C51-12V");
    EXPECT_TRUE(w->AT89C5112V1->isChecked());
    EXPECT_EQ(TForm1::plainCaption(w->Def12).toStdString(), "Set no default processor");
}
