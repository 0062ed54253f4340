// On the simulated board the window says so in its caption for as long as
// it runs, whatever the commands make of the title.
#include "tests/app/AppFixture.h"

#include "sim/SimulatedBoard.h"

using namespace zandor;
using zt::TempDir;
using zt::Window;

namespace {

struct CaptionFixture : ::testing::Test {
    TempDir dir;
    std::unique_ptr<SimulatedBoard> board = SimulatedBoard::create("chip=AT89C2051,time=virtual").board;
    Window w{*board, dir.dir(), kStandardTiming, 2394.9, nullptr,
             [](FormConfig& c) { c.simulatedBoard = true; }};
    TForm1& f = *w;

    std::string caption() const { return w.form->windowTitle().toStdString(); }
    void open(const std::string& name, const std::string& text)
    {
        dir.write(name, text);
        w.dialogs.openFiles.push_back(dir.file(name));
        f.SpeedButton1->click();
    }
};

} // namespace

TEST_F(CaptionFixture, EveryTitleTellsOfTheSimulatedBoard)
{
    EXPECT_EQ(caption(), "zandor - simulated board");
    EXPECT_EQ(f.title().toStdString(), "");
    f.AT89C20511->trigger();   // the title the commands set is still the empty one
    open("fw.hex", ":0300000002000BF0\n:00000001FF\n");
    EXPECT_EQ(caption(), dir.file("fw.hex") + " - simulated board");
    EXPECT_EQ(f.title().toStdString(), dir.file("fw.hex"));
    open("bad.hex", ":0300000002000BF1\n:00000001FF\n");
    EXPECT_EQ(caption(), dir.file("bad.hex") + " - simulated board");

    std::string huge;
    for (int i = 0; i < 257; ++i)
        huge += ztest::HexRecord(0x00, static_cast<uint16_t>(i * 16), std::vector<uint8_t>(16, 0)) + "\n";
    open("huge.hex", huge + ":00000001FF\n");
    EXPECT_EQ(caption(), "zandor - simulated board");   // the title emptied

    f.read->click();
    EXPECT_EQ(caption(), "noname - simulated board");
    w.dialogs.saveFiles.push_back(dir.file("out.hex"));
    f.save->click();
    EXPECT_EQ(caption(), dir.file("out.hex") + " - simulated board");
    EXPECT_TRUE(board->idleAndSafe());
}

TEST(Caption, ARealPortKeepsTheTitleAsItIs)
{
    TempDir dir;
    auto board = SimulatedBoard::create("time=virtual").board;
    Window w(*board, dir.dir());   // as the window sees a port that opened
    EXPECT_EQ(w->windowTitle().toStdString(), "");
    w.dialogs.openFiles.push_back(dir.file("fw.hex"));
    dir.write("fw.hex", ":0300000002000BF0\n:00000001FF\n");
    w->SpeedButton1->click();
    EXPECT_EQ(w->windowTitle().toStdString(), dir.file("fw.hex"));
}

// The real program with --port sim on purpose: the caption says it, and no
// box is shown (the user asked for the simulated board).
TEST(Caption, TheSimulatedBoardAskedForHasTheCaptionAndNoBox)
{
    TempDir dir;
    const std::string report = dir.file("report");
    const std::string command = "QT_QPA_PLATFORM=offscreen " + zt::DriverPreload() +
                                " ZANDOR_DRIVE=Info2,Exit1 ZANDOR_DRIVE_TITLE=1 ZANDOR_DRIVE_REPORT=" + report +
                                " timeout 60 " + std::string(ZANDOR_BIN_DIR) + "/zandor2 --port sim:time=virtual" +
                                " 2>" + dir.file("err");
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("start: cpu=No Select|Def12=Set AT89C51-12V as def.|lines=1|first=|files=|title=zandor2 - "
                              "simulated board\n"),
              std::string::npos)
        << text.str();
    // The Info box is the only box.
    size_t boxes = 0;
    for (size_t at = text.str().find("box: "); at != std::string::npos; at = text.str().find("box: ", at + 1))
        ++boxes;
    EXPECT_EQ(boxes, 1u) << text.str();
    EXPECT_NE(text.str().find("box: Your CPU speed is"), std::string::npos) << text.str();
}
