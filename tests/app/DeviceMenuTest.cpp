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

// The size checks of the chip items are the model's (tests/form/DeviceModelTest.cpp).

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
