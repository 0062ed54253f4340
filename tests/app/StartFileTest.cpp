// A file named on the command line is opened at start as Open opens the file
// chosen in its dialog: the same checks, messages and window afterwards.
#include "tests/app/AppFixture.h"
#include "tests/port/RegisterPort.h"

#include <map>
#include <sys/wait.h>
#include <unistd.h>

#include "app/AppOptions.h"
#include "words/FailureWords.h"

using namespace zandor;
using zt::TempDir;
using zt::Window;

namespace {

// Everything the window shows that Open changes.
struct Shown {
    std::map<std::string, bool> enabled;
    std::string title, codeSize, status, view;
    QColor statusColour;
    int statusHeight = 0;
    std::vector<std::string> said;
    std::string imageFile;
    bool operator==(const Shown&) const = default;
};

Shown WhatIsShown(TForm1& f, const zt::ScriptedDialogs& dialogs)
{
    Shown s;
    for (auto* b : {f.SpeedButton1, f.save, f.Hex, f.Disa, f.SpeedButton6, f.clear, f.write, f.verify, f.read, f.lock,
                    f.Cwv, f.exit})
        s.enabled[b->objectName().toStdString()] = b->isEnabled();
    for (auto* a : {f.Save1, f.Hexa1, f.dis51, f.Wr, f.Ve, f.Re, f.Test1})
        s.enabled[a->objectName().toStdString()] = a->isEnabled();
    s.title = f.windowTitle().toStdString();
    s.codeSize = f.Label4->text().toStdString();
    s.status = f.StaticText2->text().toStdString();
    s.statusColour = f.StaticText2->palette().color(QPalette::Active, QPalette::WindowText);
    s.statusHeight = f.StaticText2->font().pixelSize();
    s.view = f.RichEdit1->toPlainText().toStdString();
    s.said = dialogs.shown;
    s.imageFile = f.ImageFile;
    return s;
}

std::string Records(int count, int length)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += ztest::HexRecord(0x00, static_cast<uint16_t>(i * length), std::vector<uint8_t>(length, 0x5A)) + "\n";
    return s + ":00000001FF\n";
}

} // namespace

TEST(StartFile, OpensAsTheOpenCommandDoes)
{
    struct Case {
        const char* name;
        std::string text;   // empty: no such file
        const char* said;   // the first message, "" for none
    };
    const Case cases[] = {
        {"good.hex", ":0300000002000BF0\n:00000001FF\n", ""},
        {"sdcc.ihx", Records(3, 16), ""},
        {"char.hex", ":0300000002000GF0\n:00000001FF\n", "File contains illegal char =  0G ! "},
        {"sum.hex", ":0300000002000BF1\n:00000001FF\n", "File is corrupt   !!! \rControl sum is incorrect ."},
        {"huge.hex", Records(4097, 1), "File has more than 4096 Byte !!"},
        {"gone.hex", "", "gone.hex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (!c.text.empty())
            dir.write(c.name, c.text);
        RegisterPort byDialogIo, atStartIo;
        Window byDialog(byDialogIo, dir.dir()), atStart(atStartIo, dir.dir());
        byDialog.dialogs.openFiles.push_back(dir.file(c.name));
        byDialog->SpeedButton1->click();
        atStart->openAtStart(dir.file(c.name));
        const Shown want = WhatIsShown(*byDialog, byDialog.dialogs);
        EXPECT_TRUE(WhatIsShown(*atStart, atStart.dialogs) == want);
        EXPECT_EQ(atStart.dialogs.shown, byDialog.dialogs.shown);
        EXPECT_EQ(atStart->windowTitle(), byDialog->windowTitle());
        if (*c.said) {
            ASSERT_FALSE(atStart.dialogs.shown.empty());
            EXPECT_NE(atStart.dialogs.shown[0].find(c.said), std::string::npos) << atStart.dialogs.shown[0];
        } else {
            EXPECT_TRUE(atStart.dialogs.shown.empty());
        }
        EXPECT_TRUE(atStart.dialogs.openSetups.empty()) << "no dialog was opened";
        // The next Open starts where this file lies, as after the dialog.
        atStart->SpeedButton1->click();
        byDialog->SpeedButton1->click();
        ASSERT_EQ(atStart.dialogs.openSetups.size(), 1u);
        EXPECT_EQ(atStart.dialogs.openSetups[0].initialDir, byDialog.dialogs.openSetups[1].initialDir);
    }
}

// A name relative to the folder the program was started in is shown (and
// kept) as the full path, as the dialog gives it.
TEST(StartFile, ARelativeNameBecomesTheFullPath)
{
    TempDir dir;
    dir.write("fw.hex", ":0300000002000BF0\n:00000001FF\n");
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    RegisterPort io;
    Window w(io, dir.dir());
    w->openAtStart("fw.hex");
    std::filesystem::current_path(here);
    EXPECT_EQ(w->windowTitle().toStdString(), dir.file("fw.hex"));
    EXPECT_EQ(w->ImageFile, dir.file("fw.hex"));
    EXPECT_EQ(w->Label4->text().toStdString(), "3");
    EXPECT_TRUE(w->write->isEnabled());
}

TEST(StartFile, OneFileArgumentIsTaken)
{
    struct Case {
        std::vector<std::string> args;
        bool ok;
        const char* file;
        const char* error;
    };
    const Case cases[] = {
        {{"fw.hex"}, true, "fw.hex", ""},
        {{"--port", "sim", "dir/fw.ihx", "--trace", "t"}, true, "dir/fw.ihx", ""},
        {{"--", "-odd.hex"}, true, "-odd.hex", ""},
        {{"a.hex", "b.hex"}, false, "", "one file at a time: a.hex and b.hex"},
        {{""}, false, "", "an empty file name"},
        {{"-x.hex"}, false, "", "unknown option: -x.hex"},
    };
    for (const Case& c : cases) {
        AppOptions o;
        const std::optional<Failure> refused = ParseAppOptions(c.args, o);
        const std::string error = refused ? FailureText(*refused, FaultReader::Window) : "";
        EXPECT_EQ(!refused, c.ok) << c.args[0];
        EXPECT_EQ(o.file, c.ok ? c.file : o.file);
        EXPECT_EQ(error, c.error);
    }
    EXPECT_NE(AppUsage("zandor").find("Usage: zandor [OPTIONS] [FILE]\n"), std::string::npos);
}

namespace {

// Runs the window program with the test driver (which closes every box and
// writes it down) and FILE on its command line; returns the exit status and
// the driver's report.
std::pair<int, std::string> RunWithFile(const TempDir& dir, const std::string& file, const std::string& drive)
{
    const std::string report = dir.file("report");
    std::remove(report.c_str());
    const std::string command = "QT_QPA_PLATFORM=offscreen " + zt::DriverPreload() + " ZANDOR_DRIVE='" + drive +
                                "' ZANDOR_DRIVE_REPORT=" + report + " timeout 60 " + std::string(ZANDOR_BIN_DIR) +
                                "/zandor --port sim:time=virtual " + file + " 2>/dev/null";
    const int rc = std::system(command.c_str());
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, text.str()};
}

} // namespace

// The real program: the file is in the view when the window first waits
// for the user; a refused one has had its box.
TEST(StartFile, TheProgramOpensItsFileArgument)
{
    TempDir dir;
    dir.write("fw.hex", ":0300000002000BF0\n:00000001FF\n");
    dir.write("bad.hex", ":0300000002000BF1\n:00000001FF\n");
    const auto [status, report] = RunWithFile(dir, dir.file("fw.hex"), "Exit1");
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("start: cpu=No Select|Def12=Set AT89C51-12V as def.|lines=2|first=:0300000002000BF0"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("box: "), std::string::npos) << report;

    const auto [badStatus, badReport] = RunWithFile(dir, dir.file("bad.hex"), "Exit1");
    EXPECT_EQ(badStatus, 0) << badReport;
    EXPECT_NE(badReport.find("box: File is corrupt   !!!  Control sum is incorrect ."), std::string::npos)
        << badReport;

    // Two files are a usage error, told before any window is made.
    const auto [twoStatus, twoReport] = RunWithFile(dir, dir.file("fw.hex") + " " + dir.file("bad.hex"), "Exit1");
    EXPECT_EQ(twoStatus, 2);
    EXPECT_EQ(twoReport.find("start:"), std::string::npos) << twoReport;
}
