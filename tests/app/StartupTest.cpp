#include "tests/app/AppFixture.h"
#include "tests/port/RegisterPort.h"

#include <map>
#include <set>

#include "port/PortProbe.h"

using namespace zandor;
using zt::TempDir;
using zt::Window;

namespace {

// The window's message when the probe reads back only partly.
constexpr const char* kPullupMessage =
    "I can not correctly detect your LPT1 port.\rYou probably have not any pull up resistors on your LPT1 !! "
    "\rI suggest to you connect eight pieces of 4K7 resistors between pins 2 to 9 and +5V .";

// The enabled state of every command of the window, by field name.
std::map<std::string, bool> enabledStates(TForm1& f)
{
    std::map<std::string, bool> m;
    for (auto* w : {f.SpeedButton1, f.save, f.Hex, f.Disa, f.SpeedButton6, f.clear, f.write, f.verify, f.read, f.lock,
                    f.Cwv, f.exit})
        m[w->objectName().toStdString()] = w->isEnabled();
    for (auto* a : {f.Open1, f.Save1, f.Test1, f.Disabled1, f.Exit1, f.Hexa1, f.dis51, f.ClearChip1, f.Wr, f.Ve, f.Re,
                    f.LockChip1, f.AT89C5112V1, f.AT89C515V1, f.AT89C10511, f.AT89C20511, f.AT89C40511, f.Def12,
                    f.Info2})
        m[a->objectName().toStdString()] = a->isEnabled();
    return m;
}

std::set<std::string> disabledOnes(TForm1& f)
{
    std::set<std::string> s;
    for (const auto& [name, on] : enabledStates(f))
        if (!on)
            s.insert(name);
    return s;
}

struct StartCase {
    const char* what;
    uint8_t probe;
    bool bidiMarker;
    bool defaultMarker;
    std::set<std::string> disabled;
    uint8_t bidiMode;
    const char* disabledCaption;
    const char* cwvCaption;
    const char* cpu;
    std::vector<std::string> messages;
};

const std::set<std::string> kDesign{"write", "verify", "Cwv", "save", "Hex", "Disa", "Save1", "Hexa1", "dis51", "Wr", "Ve"};

std::set<std::string> plus(std::set<std::string> s, std::initializer_list<const char*> more)
{
    for (auto* m : more)
        s.insert(m);
    return s;
}

} // namespace

TEST(Startup, StatesByProbeValueAndMarkers)
{
    const std::vector<StartCase> cases{
        {"port reads 0xFF", 0xFF, false, false, kDesign, 1, "Disabled Bidi.", "Clear-Write-Verify ", "   No Select", {}},
        {"output-only port", 0x03, false, false, plus(kDesign, {"read", "Re", "Test1", "Disabled1"}), 0,
         "Disabled Bidi.", "Clear-Write", "   No Select", {}},
        {"output-only port with the reading marker", 0x03, true, false,
         plus(kDesign, {"read", "Re", "Test1", "Disabled1"}), 0, "Disabled Bidi.", "Clear-Write", "   No Select", {}},
        {"reading switched off by the user", 0xFF, true, false, plus(kDesign, {"read", "Re", "Test1"}), 0,
         "Enabled Bidi.", "Clear-Write", "   No Select", {}},
        {"default device", 0xFF, false, true, kDesign, 1, "Disabled Bidi.", "Clear-Write-Verify ", "AT89C51-12V", {}},
        {"pull-ups missing: marker ignored, message last", 0x00, true, true, kDesign, 1, "Disabled Bidi.",
         "Clear-Write-Verify ", "AT89C51-12V", {kPullupMessage}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (c.bidiMarker)
            dir.touch("Zandorxx.dat");
        if (c.defaultMarker)
            dir.touch("89c51_12.dat");
        RegisterPort io;
        io.released = c.probe;
        Window w(io, dir.dir());
        TForm1& f = *w;
        SCOPED_TRACE(c.what);
        EXPECT_EQ(disabledOnes(f), c.disabled);
        EXPECT_EQ(f.state.BidiMode, c.bidiMode);
        EXPECT_EQ(TForm1::plainCaption(f.Disabled1).toStdString(), c.disabledCaption);
        EXPECT_EQ(f.Cwv->text().toStdString(), c.cwvCaption);
        EXPECT_EQ(f.cpu->text().toStdString(), c.cpu);
        EXPECT_EQ(w.dialogs.shown, c.messages);
        EXPECT_EQ(f.windowTitle().toStdString(), "");
        EXPECT_EQ(f.Label4->text().toStdString(), "0");
        EXPECT_EQ(f.StaticText2->text().toStdString(), "");
        EXPECT_EQ(f.AT89C5112V1->isChecked(), c.defaultMarker);
        // The probe, then the port left idle with the lines released.
        const std::string r = zandor::traceByte('R', c.probe);
        EXPECT_EQ(w.trace.lines, (std::vector<std::string>{"W 00", "C 27", "W 03", r, "D 07", "W 00", "C 27"}));
        EXPECT_EQ(io.control & 0x3F, 0x27);
        EXPECT_EQ(f.timing.DelayBase, 23940);
    }
}

TEST(Startup, ShortTimingUsesWholeMegahertz)
{
    TempDir dir;
    RegisterPort io;
    Window w(io, dir.dir(), kShortTiming);
    EXPECT_EQ(w->timing.DelayBase, 2394);
}

TEST(BidiSwitch, OffAndOnAgainWithoutPortTraffic)
{
    TempDir dir;
    RegisterPort io;
    Window w(io, dir.dir());
    TForm1& f = *w;
    f.AT89C20511Click();
    const size_t traffic = w.trace.lines.size();

    f.Disabled1->trigger();
    EXPECT_TRUE(dir.exists("Zandorxx.dat"));
    EXPECT_EQ(f.state.BidiMode, 0);
    EXPECT_EQ(TForm1::plainCaption(f.Disabled1).toStdString(), "Enabled Bidi.");
    EXPECT_EQ(f.Cwv->text().toStdString(), "Clear-Write");
    EXPECT_EQ(f.cpu->text().toStdString(), "   No Select");
    EXPECT_TRUE(f.AT89C20511->isChecked());   // the check mark is not touched
    for (bool on : {f.read->isEnabled(), f.Re->isEnabled(), f.Test1->isEnabled(), f.verify->isEnabled(),
                    f.Ve->isEnabled()})
        EXPECT_FALSE(on);
    EXPECT_TRUE(f.Disabled1->isEnabled());

    f.AT89C20511Click();
    f.Disabled1->trigger();
    EXPECT_FALSE(dir.exists("Zandorxx.dat"));
    EXPECT_EQ(f.state.BidiMode, 1);
    EXPECT_EQ(TForm1::plainCaption(f.Disabled1).toStdString(), "Disabled Bidi.");
    EXPECT_EQ(f.Cwv->text().toStdString(), "Clear-Write-Verify ");
    EXPECT_EQ(f.cpu->text().toStdString(), "   No Select");
    EXPECT_TRUE(f.read->isEnabled());
    EXPECT_TRUE(f.Re->isEnabled());
    EXPECT_TRUE(f.Test1->isEnabled());
    EXPECT_FALSE(f.verify->isEnabled());   // only a completed write brings it back
    EXPECT_FALSE(f.Ve->isEnabled());
    EXPECT_EQ(w.trace.lines.size(), traffic);
    EXPECT_TRUE(w.dialogs.shown.empty());
}

TEST(Window, LayoutOfTheMainControls)
{
    TempDir dir;
    RegisterPort io;
    Window w(io, dir.dir());
    TForm1& f = *w;
    EXPECT_EQ(f.centralWidget()->size(), QSize(536, 426));
    struct Geo { QWidget* w; QRect r; };
    for (const Geo g : {Geo{f.SpeedButton1, {8, 8, 23, 22}}, Geo{f.Disa, {128, 8, 23, 22}},
                        Geo{f.clear, {384, 72, 113, 30}}, Geo{f.Cwv, {376, 312, 137, 30}},
                        Geo{f.exit, {384, 376, 113, 30}}, Geo{f.RichEdit1, {8, 80, 345, 334}},
                        Geo{f.l3, {464, 288, 17, 17}}, Geo{f.cpu, {395, 40, 81, 16}}})
        EXPECT_EQ(g.w->geometry(), g.r) << g.w->objectName().toStdString();
    EXPECT_EQ(f.SpeedButton1->toolTip().toStdString(), "Open");
    EXPECT_EQ(f.Hex->toolTip().toStdString(), "Hex view");
    EXPECT_EQ(f.Disa->toolTip().toStdString(), "Dis51");
    EXPECT_TRUE(f.RichEdit1->isReadOnly());
    EXPECT_EQ(f.RichEdit1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(TForm1::plainCaption(f.File1->menuAction()).toStdString(), "File   ");
    EXPECT_EQ(TForm1::plainCaption(f.Device1->menuAction()).toStdString(), "Device     ");
    EXPECT_EQ(TForm1::plainCaption(f.Info2).toStdString(), "Info    ");
    EXPECT_EQ(TForm1::plainCaption(f.Def12).toStdString(), "Set AT89C51-12V as def.");
}
