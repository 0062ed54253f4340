// An installed window: markers in the configuration folder, scratch files in
// a private folder where d51.exe runs; a file that cannot be written is
// reported and changes nothing.
#include "tests/app/AppFixture.h"
#include "tests/port/RegisterPort.h"

#include <sys/stat.h>

#include "platform/StatePaths.h"
#include "sim/SimulatedBoard.h"

using namespace zandor;
using zt::TempDir;
using zt::Window;

namespace {

// bin/ without d51.exe, libexec/zandor/d51.exe, and the user's folders.
struct Installed {
    TempDir t;
    std::string bin;
    StatePaths places;
    explicit Installed(const std::string& runtime = "run")
    {
        bin = t.dir() + "usr/bin/";
        std::filesystem::create_directories(bin);
        std::filesystem::create_directories(t.file("usr/libexec/zandor"));
        std::filesystem::copy_file(std::string(ZANDOR_BIN_DIR) + "/d51.exe", t.file("usr/libexec/zandor/d51.exe"));
        std::filesystem::create_directories(t.file("run"));
        std::filesystem::create_directories(t.file("tmp"));
        chmod(t.file("run").c_str(), 0700);
        places = ResolveStatePaths(bin, {t.file("home"), t.file("config"), t.file(runtime), t.file("tmp")});
    }
};

std::unique_ptr<SimulatedBoard> Board()
{
    auto b = SimulatedBoard::create("chip=AT89C1051,time=virtual").board;
    EXPECT_TRUE(b);
    return b;
}

} // namespace

TEST(StateFiles, InstalledWindowKeepsMarkersPerUserAndScratchPrivate)
{
    Installed in;
    {
        RegisterPort io;
        Window w(io, in.bin, kStandardTiming, 2394.9, &in.places);
        w->Def12->trigger();
        w->Disabled1->trigger();
        EXPECT_TRUE(in.t.exists("config/zandor/89c51_12.dat"));
        EXPECT_TRUE(in.t.exists("config/zandor/Zandorxx.dat"));
        EXPECT_TRUE(w.dialogs.shown.empty());
    }
    RegisterPort io;
    Window w(io, in.bin, kStandardTiming, 2394.9, &in.places);
    EXPECT_EQ(w->cpu->text().toStdString(), "AT89C51-12V");   // the default, applied after the probe
    EXPECT_EQ(w->state.BidiMode, 0);
    EXPECT_EQ(TForm1::plainCaption(w->Disabled1).toStdString(), "Enabled Bidi.");
    EXPECT_EQ(TForm1::plainCaption(w->Def12).toStdString(), "Set no default processor");
    w->Disabled1->trigger();
    w->Def12->trigger();
    EXPECT_FALSE(in.t.exists("config/zandor/89c51_12.dat"));
    EXPECT_FALSE(in.t.exists("config/zandor/Zandorxx.dat"));
    EXPECT_TRUE(std::filesystem::is_empty(in.bin));   // nothing beside the program
}

TEST(StateFiles, ReadAndDisassemblyRunInTheScratchFolder)
{
    for (const std::string runtime : {"run", "no-such-runtime-folder/x"}) {
        Installed in(runtime);
        auto board = Board();
        Window w(*board, in.bin, kStandardTiming, 2394.9, &in.places);
        w->AT89C10511->trigger();
        w->read->click();
        ASSERT_TRUE(w.dialogs.shown.empty()) << w.dialogs.shown[0];
        const std::string scratch = runtime == "run" ? in.t.file("run/zandor") + "/" : "";
        std::string dir = w->ImageFile.substr(0, w->ImageFile.rfind('/') + 1);
        if (runtime == "run")
            EXPECT_EQ(dir, scratch);
        else
            EXPECT_EQ(dir.rfind(in.t.file("tmp") + "/zandor-", 0), 0u) << dir;   // made with mkdtemp
        EXPECT_TRUE(std::filesystem::exists(dir + "temxyzbg.hex"));

        w->Disa->click();
        ASSERT_TRUE(w.dialogs.shown.empty()) << w.dialogs.shown[0];
        EXPECT_TRUE(std::filesystem::exists(dir + "temxyzbg.d51"));
        EXPECT_NE(w->RichEdit1->toPlainText().toStdString().find("0000"), std::string::npos);

        w->exit->click();
        EXPECT_FALSE(std::filesystem::exists(dir + "temxyzbg.hex"));
        EXPECT_FALSE(std::filesystem::exists(dir + "temxyzbg.d51"));
        // A folder made for this run goes with it; the runtime folder stays for the next.
        EXPECT_EQ(std::filesystem::exists(dir), runtime == "run") << dir;
        EXPECT_TRUE(std::filesystem::is_empty(in.bin));
    }
}

TEST(StateFiles, AMarkerThatCannotBeWrittenIsToldAndChangesNothing)
{
    Installed in;
    in.t.write("plain", "");
    in.places.markerDir = in.t.file("plain") + "/zandor/";   // a folder inside a file cannot be made
    RegisterPort io;
    Window w(io, in.bin, kStandardTiming, 2394.9, &in.places);
    w->AT89C20511->trigger();
    w->Def12->trigger();
    ASSERT_EQ(w.dialogs.errors.size(), 1u);
    EXPECT_NE(w.dialogs.errors[0].find(in.places.markerDir), std::string::npos) << w.dialogs.errors[0];
    EXPECT_EQ(w->cpu->text().toStdString(), "AT89C2051");
    EXPECT_TRUE(w->AT89C20511->isChecked());
    EXPECT_EQ(TForm1::plainCaption(w->Def12).toStdString(), "Set AT89C51-12V as def.");

    w->Disabled1->trigger();
    ASSERT_EQ(w.dialogs.errors.size(), 2u);
    EXPECT_EQ(TForm1::plainCaption(w->Disabled1).toStdString(), "Disabled Bidi.");
    EXPECT_EQ(w->state.BidiMode, 1);
    EXPECT_TRUE(w->read->isEnabled());
    EXPECT_EQ(w->cpu->text().toStdString(), "AT89C2051");
}

TEST(StateFiles, AMarkerThatCannotBeDeletedIsToldAndChangesNothing)
{
    Installed in;
    // A marker that is a folder with something in it cannot be deleted.
    std::filesystem::create_directories(in.t.file("config/zandor/89c51_12.dat/x"));
    RegisterPort io;
    Window w(io, in.bin, kStandardTiming, 2394.9, &in.places);
    ASSERT_EQ(w->cpu->text().toStdString(), "AT89C51-12V");
    w->Def12->trigger();
    ASSERT_EQ(w.dialogs.errors.size(), 1u);
    EXPECT_NE(w.dialogs.errors[0].find("89c51_12.dat"), std::string::npos) << w.dialogs.errors[0];
    EXPECT_EQ(w->cpu->text().toStdString(), "AT89C51-12V");
    EXPECT_TRUE(w->AT89C5112V1->isChecked());
    EXPECT_EQ(TForm1::plainCaption(w->Def12).toStdString(), "Set no default processor");
}

TEST(StateFiles, AScratchFolderThatCannotBeMadeLeavesTheViewsAlone)
{
    Installed in("plain/run");
    in.t.write("plain", "");
    in.places.env.tmpDir = in.t.file("plain");
    auto board = Board();
    Window w(*board, in.bin, kStandardTiming, 2394.9, &in.places);
    in.t.write("a.hex", ":0300000002000BF0\n:00000001FF\n");
    w.dialogs.openFiles.push_back(in.t.file("a.hex"));
    w->SpeedButton1->click();
    const bool writeBefore = w->write->isEnabled();
    w->Disa->click();
    ASSERT_EQ(w.dialogs.errors.size(), 1u);
    EXPECT_NE(w.dialogs.errors[0].find("scratch"), std::string::npos) << w.dialogs.errors[0];
    // The disassembly view did not happen, and the window does not pretend it did.
    EXPECT_TRUE(w->Disa->isEnabled());
    EXPECT_FALSE(w->Hex->isEnabled());
    EXPECT_EQ(w->write->isEnabled(), writeBefore);
    EXPECT_EQ(w->RichEdit1->toPlainText().toStdString(), ":0300000002000BF0\n:00000001FF");

    // Read Chip reads, but the image file stays the opened one.
    w->AT89C10511->trigger();
    w->read->click();
    ASSERT_EQ(w.dialogs.errors.size(), 2u);
    EXPECT_EQ(w->ImageFile, in.t.file("a.hex"));
    EXPECT_EQ(w->read->text().toStdString(), "Read Chip");
}
