// Where Open and Save start and what they offer: a portable copy starts in
// its own folder, an installed program where the user's last file was (else
// in the current directory, else at home); .ihx and all files are offered,
// and the real Qt dialogs show what the window asked for.
#include "tests/app/AppFixture.h"
#include "tests/port/RegisterPort.h"

#include <QFileDialog>
#include <QTimer>
#include <unistd.h>

#include "app/QtDialogs.h"
#include "platform/StatePaths.h"

using namespace zandor;
using zt::TempDir;
using zt::Window;

namespace {

const std::string kImage = ":0300000002000BF0\n:00000001FF\n";

// An installed layout: bin/ without d51.exe, libexec/zandor/d51.exe, and
// the user's folders.
struct Installed {
    TempDir t;
    std::string bin = t.dir() + "usr/bin/";
    StatePaths places;
    Installed()
    {
        std::filesystem::create_directories(bin);
        std::filesystem::create_directories(t.file("usr/libexec/zandor"));
        t.touch("usr/libexec/zandor/d51.exe");
        for (const char* d : {"home", "run", "projects", "out"})
            std::filesystem::create_directories(t.file(d));
        places = ResolveStatePaths(bin, {t.file("home"), t.file("config"), t.file("run"), t.file("tmp")});
    }
};

// Runs in a folder of its own and goes back to the first one at its end.
struct InFolder {
    std::filesystem::path before = std::filesystem::current_path();
    explicit InFolder(const std::string& dir) { std::filesystem::current_path(dir); }
    ~InFolder() { std::filesystem::current_path(before); }
};

} // namespace

TEST(FileDialogs, InstalledProgramStartsWhereTheLastFileCameFrom)
{
    Installed in;
    ASSERT_FALSE(in.places.portable);
    RegisterPort io;
    Window w(io, in.bin, kStandardTiming, 2394.9, &in.places);
    const std::string cwd = std::filesystem::current_path().string() + "/";

    w->SpeedButton1->click();   // cancelled: nothing opened yet
    ASSERT_EQ(w.dialogs.openSetups.size(), 1u);
    EXPECT_EQ(w.dialogs.openSetups[0].initialDir, cwd);

    // sdcc's .ihx output opens like any Intel HEX file.
    in.t.write("projects/blink.ihx", kImage);
    w.dialogs.openFiles.push_back(in.t.file("projects/blink.ihx"));
    w->Open1->trigger();
    EXPECT_EQ(w->Label4->text().toStdString(), "3");
    EXPECT_NE(w.dialogs.openSetups[1].filter.find("|Intel HEX from sdcc (*.ihx)|*.ihx|"), std::string::npos);

    w->SpeedButton1->click();
    EXPECT_EQ(w.dialogs.openSetups[2].initialDir, in.t.dir() + "projects/");
    w.dialogs.saveFiles.push_back(in.t.file("out/copy"));
    w->save->click();
    EXPECT_EQ(w.dialogs.saveSetups[0].initialDir, in.t.dir() + "projects/");
    ASSERT_TRUE(in.t.exists("out/copy.hex"));
    w->SpeedButton1->click();
    EXPECT_EQ(w.dialogs.openSetups[3].initialDir, in.t.dir() + "out/");
    EXPECT_TRUE(w.dialogs.errors.empty());
}

// A current directory that was removed is no place to start: the home
// folder is.
TEST(FileDialogs, InstalledProgramWithoutACurrentDirectoryStartsAtHome)
{
    Installed in;
    std::filesystem::create_directories(in.t.file("gone"));
    InFolder inside(in.t.file("gone"));
    std::filesystem::remove(in.t.file("gone"));
    RegisterPort io;
    Window w(io, in.bin, kStandardTiming, 2394.9, &in.places);
    w->SpeedButton1->click();
    ASSERT_EQ(w.dialogs.openSetups.size(), 1u);
    EXPECT_EQ(w.dialogs.openSetups[0].initialDir, in.t.dir() + "home/");
}

// A portable copy keeps its users' files beside it: every dialog starts
// there, wherever the last file came from.
TEST(FileDialogs, PortableCopyStartsInItsOwnFolder)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("sub"));
    dir.write("sub/a.hex", kImage);
    RegisterPort io;
    Window w(io, dir.dir());
    w.dialogs.openFiles.push_back(dir.file("sub/a.hex"));
    w->SpeedButton1->click();
    w->SpeedButton1->click();
    w->save->click();
    ASSERT_EQ(w.dialogs.openSetups.size(), 2u);
    EXPECT_EQ(w.dialogs.openSetups[1].initialDir, dir.dir());
    EXPECT_EQ(w.dialogs.saveSetups.at(0).initialDir, dir.dir());
}

// The real dialogs: the folder asked for, one filter per pair, each pattern
// in both cases (Linux file names have case), all files last.
TEST(FileDialogs, QtDialogsShowTheFoldersAndFilters)
{
    zt::app();
    TempDir dir;
    struct Seen {
        QString folder;
        QStringList filters;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    };
    auto look = [](Seen& seen) {
        // The dialog is up once exec() runs; look at it and cancel it.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&seen, poll] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                seen = {d->directory().absolutePath(), d->nameFilters(), d->acceptMode()};
                d->reject();
                *poll = nullptr;   // ends the cycle of the shared function
                return;
            }
            QTimer::singleShot(10, *poll);
        };
        QTimer::singleShot(0, *poll);
    };
    QtDialogs dialogs;
    Seen open, save;
    look(open);
    Dialogs::FileDialogSetup setup;
    setup.filter = "Intel HEX subory (*.hex)|*.HEX|Intel HEX from sdcc (*.ihx)|*.ihx|All files (*)|*";
    setup.initialDir = dir.dir();
    EXPECT_FALSE(dialogs.OpenFile(setup));
    EXPECT_EQ(open.folder.toStdString() + "/", dir.dir());
    EXPECT_EQ(open.filters, (QStringList{QStringLiteral("Intel HEX subory (*.HEX *.hex)"),
                                         QStringLiteral("Intel HEX from sdcc (*.ihx *.IHX)"),
                                         QStringLiteral("All files (*)")}));
    look(save);
    setup.filter = "Dis51 file (*.d51)|*.d51|All files (*)|*";
    EXPECT_FALSE(dialogs.SaveFile(setup));
    EXPECT_EQ(save.mode, QFileDialog::AcceptSave);
    EXPECT_EQ(save.filters, (QStringList{QStringLiteral("Dis51 file (*.d51 *.D51)"), QStringLiteral("All files (*)")}));
}
