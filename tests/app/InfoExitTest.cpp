#include "tests/app/AppFixture.h"
#include "tests/port/RegisterPort.h"

#include <QPushButton>

using namespace zandor;
using zt::TempDir;
using zt::Window;

TEST(InfoBox, TextInBothProgramsAndPortModes)
{
    struct Case {
        const TimingProfile* profile;
        uint8_t probe;
        const char* mode;
    };
    for (const Case c : {Case{&kStandardTiming, 0xFF, "Bidirectional"}, Case{&kShortTiming, 0xFF, "Bidirectional"},
                         Case{&kStandardTiming, 0x03, "SPP (Normal)"}, Case{&kShortTiming, 0x03, "SPP (Normal)"}}) {
        TempDir dir;
        RegisterPort io;
        io.released = c.probe;
        Window w(io, dir.dir(), *c.profile, 2394.9);
        w->Info2->trigger();
        EXPECT_EQ(w.dialogs.shown,
                  std::vector<std::string>{std::string("Your CPU speed is: 2394 MHz.\r\rLPT mode is ") + c.mode +
                                           ".\r\rPort: test registers\r\r       Mail to zandor@example.org "});
    }
}

TEST(InfoBox, ReadingSwitchedOffShowsSpp)
{
    TempDir dir;
    RegisterPort io;
    Window w(io, dir.dir());
    w->Disabled1->trigger();
    w->Info2->trigger();
    ASSERT_EQ(w.dialogs.shown.size(), 1u);
    EXPECT_NE(w.dialogs.shown[0].find("LPT mode is SPP (Normal)."), std::string::npos);
}

TEST(Exit, DrivesTheLinesRemovesScratchFilesAndCloses)
{
    for (bool scratch : {true, false}) {
        TempDir dir;
        if (scratch) {
            dir.touch("temxyzbg.hex");
            dir.touch("temxyzbg.d51");
        }
        RegisterPort io;
        Window w(io, dir.dir());
        w->show();
        io.control |= 0xD0;   // bits 4, 6, 7 set: they must survive
        const size_t before = w.trace.lines.size();
        const int dataWrites = io.dataWrites;
        w->exit->click();
        EXPECT_EQ(std::vector<std::string>(w.trace.lines.begin() + static_cast<long>(before), w.trace.lines.end()),
                  std::vector<std::string>{"D 07"});
        EXPECT_EQ(io.dataWrites, dataWrites);
        EXPECT_EQ(io.control, 0xD7);
        EXPECT_FALSE(dir.exists("temxyzbg.hex"));
        EXPECT_FALSE(dir.exists("temxyzbg.d51"));
        EXPECT_TRUE(w.dialogs.shown.empty());
        EXPECT_FALSE(w->isVisible());
    }
}

TEST(Exit, TitleBarCloseRunsNoExitStep)
{
    TempDir dir;
    dir.touch("temxyzbg.hex");
    RegisterPort io;
    Window w(io, dir.dir());
    w->show();
    const size_t before = w.trace.lines.size();
    w->close();
    EXPECT_EQ(w.trace.lines.size(), before);
    EXPECT_TRUE(dir.exists("temxyzbg.hex"));
}

TEST(TestPort, ReadingsInTheWindowAndTheControlRegister)
{
    struct Case {
        std::string reading;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases{
        {"0,5", {"Resistors R10-17 are : 560 Ohms ."}},
        {"abc", {"In real number use comma or dot !"}},
        {"0", {"Floating point division by zero"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        RegisterPort io;
        Window w(io, dir.dir());
        w.dialogs.inputs.push_back(c.reading);
        io.control = 0x07;
        int controlWhileOpen = -1;
        w.dialogs.whileInputOpen = [&] { controlWhileOpen = io.control & 0x3F; };
        w->Test1->trigger();
        EXPECT_EQ(controlWhileOpen, 0x27) << c.reading;
        EXPECT_EQ(w.dialogs.shown, c.shown) << c.reading;
        EXPECT_EQ(io.control & 0x3F, 0x27) << c.reading;
        EXPECT_EQ(w.trace.lines.back(), "C 27");
    }
}
