// The disassembly and hex views, and Save.
#include "tests/app/AppFixture.h"
#include "tests/port/RegisterPort.h"

#include <map>
#include <sys/stat.h>

#include "sim/SimulatedBoard.h"

using namespace zandor;
using zt::TempDir;
using zt::Window;

namespace {

const std::string kImage = ":0300000002000BF0\n:00000001FF\n";

struct ViewFixture : zt::FormFixture<RegisterPort> {
    // A stand-in disassembler: writes a listing with two header lines, and
    // records that it ran with the scratch image present.
    void fakeDisassembler(const std::string& body)
    {
        dir.write("d51.exe", "#!/bin/sh\n[ \"$1\" = temxyzbg ] && [ -f temxyzbg.hex ] || exit 3\n" + body);
        chmod(dir.file("d51.exe").c_str(), 0755);
    }
    void copyRealDisassembler()
    {
        std::filesystem::copy_file(std::string(ZANDOR_BIN_DIR) + "/d51.exe", dir.file("d51.exe"));
    }
    std::string view() { return f.RichEdit1->toPlainText().toStdString(); }
    std::map<std::string, bool> enabled()
    {
        return {{"Disa", f.Disa->isEnabled()}, {"dis51", f.dis51->isEnabled()}, {"Hex", f.Hex->isEnabled()},
                {"Hexa1", f.Hexa1->isEnabled()}, {"write", f.write->isEnabled()}, {"Wr", f.Wr->isEnabled()},
                {"verify", f.verify->isEnabled()}, {"Ve", f.Ve->isEnabled()}};
    }
};

} // namespace

TEST_F(ViewFixture, WithoutTheDisassemblerNothingChanges)
{
    open("a.hex", kImage);
    const auto before = enabled();
    f.Disa->click();
    EXPECT_EQ(w.dialogs.shown, std::vector<std::string>{"Can not find file d51.exe !"});
    EXPECT_EQ(enabled(), before);
    EXPECT_EQ(view(), ":0300000002000BF0\n:00000001FF");
}

TEST_F(ViewFixture, ListingAndBackToHex)
{
    open("a.hex", kImage);
    fakeDisassembler("printf 'header 1\\nheader 2\\n  LJMP L000B\\n' > temxyzbg.d51\n");
    dir.write("temxyzbg.d51", "stale\nstale\nold listing\n");
    f.Disa->click();
    EXPECT_TRUE(w.dialogs.shown.empty());
    EXPECT_EQ(view(), "  LJMP L000B");   // the two header lines dropped
    EXPECT_EQ(enabled(), (std::map<std::string, bool>{{"Disa", false}, {"dis51", false}, {"Hex", true},
                                                      {"Hexa1", true}, {"write", false}, {"Wr", false},
                                                      {"verify", false}, {"Ve", false}}));
    EXPECT_TRUE(dir.exists("temxyzbg.hex"));

    f.Hex->click();
    EXPECT_EQ(view(), ":0300000002000BF0\n:00000001FF");
    EXPECT_EQ(enabled(), (std::map<std::string, bool>{{"Disa", true}, {"dis51", true}, {"Hex", false},
                                                      {"Hexa1", false}, {"write", true}, {"Wr", true},
                                                      {"verify", false}, {"Ve", false}}));
}

TEST_F(ViewFixture, AFailingDisassemblerNeverShowsAStaleListing)
{
    open("a.hex", kImage);
    fakeDisassembler("exit 1\n");
    dir.write("temxyzbg.d51", "stale\nstale\nold listing\n");
    f.Disa->click();
    ASSERT_EQ(w.dialogs.errors.size(), 1u);
    EXPECT_NE(w.dialogs.errors[0].find("temxyzbg.d51"), std::string::npos);
    EXPECT_EQ(view(), ":0300000002000BF0\n:00000001FF");
    EXPECT_TRUE(f.Hex->isEnabled());   // the hex view is the way back
}

TEST_F(ViewFixture, HexViewFallsBackToTheScratchCopy)
{
    open("a.hex", kImage);
    fakeDisassembler("printf 'h\\nh\\nlisting\\n' > temxyzbg.d51\n");
    f.Disa->click();
    std::filesystem::remove(dir.file("a.hex"));
    f.Hexa1->trigger();
    EXPECT_TRUE(w.dialogs.errors.empty());
    EXPECT_EQ(view(), ":0300000002000BF0\n:00000001FF");
}

TEST_F(ViewFixture, RealDisassemblerListsTheImage)
{
    // LJMP 000BH; at 000B: MOV P1,#55H; SETB EA; SJMP $
    open("prog.hex", ":03000000020008F3\n:0700080075905DD2AF80FE90\n:00000001FF\n");
    copyRealDisassembler();
    f.Disa->click();
    EXPECT_TRUE(w.dialogs.errors.empty()) << (w.dialogs.errors.empty() ? "" : w.dialogs.errors[0]);
    const std::string listing = view();
    EXPECT_NE(listing.find("LJMP"), std::string::npos) << listing;
    EXPECT_NE(listing.find("P1"), std::string::npos) << listing;
    EXPECT_NE(listing.find("EA"), std::string::npos) << listing;
}

TEST_F(ViewFixture, SaveNamesQuestionsAndKinds)
{
    open("a.hex", kImage);
    // An image: the chosen name gets .hex; the question only when that exists.
    w.dialogs.saveFiles.push_back(dir.file("image.txt"));
    dir.write("image.txt", "keep");
    f.save->click();
    EXPECT_TRUE(w.dialogs.shown.empty());
    EXPECT_EQ(w.dialogs.saveSetups.back().filter, "Hex File (*.hex)|*.hex|All files (*)|*");
    EXPECT_EQ(w.dialogs.saveSetups.back().initialDir, dir.dir());
    EXPECT_EQ(w.dialogs.saveSetups.back().defaultExt, "");
    EXPECT_EQ(f.windowTitle().toStdString(), dir.file("image.hex"));
    std::ifstream saved(dir.file("image.hex"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), ":0300000002000BF0\r\n:00000001FF\r\n");

    // No brings the dialog back; Yes on the second showing overwrites.
    w.dialogs.saveFiles = {dir.file("image"), dir.file("image.hex")};
    w.dialogs.answers = {false, true};
    f.Save1->trigger();
    EXPECT_EQ(w.dialogs.shown, (std::vector<std::string>{"File is already exist!\r   Replace it ? ",
                                                          "File is already exist!\r   Replace it ? "}));
    EXPECT_EQ(w.dialogs.questionTypes, (std::vector<Dialogs::DlgType>{Dialogs::DlgType::Warning,
                                                                      Dialogs::DlgType::Warning}));
    EXPECT_EQ(w.dialogs.saveSetups.size(), 3u);

    // Cancel writes nothing and keeps the caption.
    f.save->click();
    EXPECT_EQ(f.windowTitle().toStdString(), dir.file("image.hex"));

    // A failed load leaves Save on and Disa off: the view is saved as a listing.
    open("bad.hex", ":03000000020G0BF0\n:00000001FF\n");
    w.dialogs.shown.clear();
    w.dialogs.saveFiles.push_back(dir.file("sub.dir/out.hex"));
    std::filesystem::create_directories(dir.file("sub.dir"));
    f.save->click();
    EXPECT_EQ(w.dialogs.saveSetups.back().filter, "Dis51 file (*.d51)|*.d51|All files (*)|*");
    EXPECT_TRUE(dir.exists("sub.dir/out.d51"));
}

TEST_F(ViewFixture, ASaveThatFailsKeepsTheCaptionAndTheOldFile)
{
    open("a.hex", kImage);
    w.dialogs.saveFiles.push_back(dir.file("missing-dir/x.hex"));
    f.save->click();
    ASSERT_EQ(w.dialogs.errors.size(), 1u);
    EXPECT_EQ(f.windowTitle().toStdString(), dir.file("a.hex"));
}

TEST(ViewAfterRead, HexViewShowsTheReadImage)
{
    TempDir dir;
    auto board = SimulatedBoard::create("chip=AT89C1051,time=virtual").board;
    ASSERT_TRUE(board);
    Window w(*board, dir.dir());
    w->AT89C10511->trigger();
    w->read->click();
    const std::string read = w->RichEdit1->toPlainText().toStdString();
    dir.write("d51.exe", "#!/bin/sh\nprintf 'h\\nh\\nx\\n' > temxyzbg.d51\n");
    chmod(dir.file("d51.exe").c_str(), 0755);
    w->Disa->click();
    w->Hex->click();
    EXPECT_EQ(w->RichEdit1->toPlainText().toStdString(), read);
}
