// The handlers' flows in the model, headless: what each tells the user,
// what the view is asked to show, and what reaches the board.
#include "tests/form/FormFixture.h"

#include <filesystem>

#include "form/Messages.h"
#include "form/ResistorAdvice.h"

using namespace zandor;
using namespace zandor::form;
using zf::Model;

// Every chip command refuses without a chosen type, and nothing reaches the board.
TEST(Handlers, ChipCommandsWithoutAChipType)
{
    Model m;
    m.open("a.hex", zf::ImageOf(16));
    const size_t traffic = m.trace.lines.size();
    for (ControlId id : {ControlId::clear, ControlId::write, ControlId::verify, ControlId::read, ControlId::lock,
                         ControlId::Cwv}) {
        m.click(id);
        EXPECT_EQ(m.take(), std::vector<std::string>{kSelectProcessor}) << zf::RecordingView::Name(id);
    }
    EXPECT_EQ(m.trace.lines.size(), traffic);
    EXPECT_TRUE(m.view.calls.empty());
}

TEST(Handlers, ClearLockAndTheirMessages)
{
    Model m;
    m.click(ControlId::AT89C20511);
    m.click(ControlId::ClearChip1);
    EXPECT_EQ(m.take(), std::vector<std::string>{"Chip  AT89C2051  is clear"});
    m.click(ControlId::LockChip1);
    EXPECT_EQ(m.take(), std::vector<std::string>{kNoLockBit});
    m.f().tick(ControlId::l1, true);
    m.f().tick(ControlId::l3, true);   // hidden for the 20-pin types: not sent
    m.click(ControlId::lock);
    EXPECT_EQ(m.take(), std::vector<std::string>{"Lock Bit 1   burn successful."});
    EXPECT_TRUE(m.view[ControlId::l1].checked);
    EXPECT_TRUE(m.board->idleAndSafe());
}

// A read shows its records in the view as they come, then the whole image.
TEST(Handlers, ReadShowsTheRecordsAsTheyCome)
{
    Model m("chip=AT89C1051,time=virtual");
    m.click(ControlId::AT89C10511);
    std::vector<size_t> lines;
    m.view.whileBreathing = [&] { lines.push_back(m.f().image.lineCount()); };
    m.click(ControlId::read);
    ASSERT_EQ(lines.size(), 64u);
    EXPECT_EQ(lines.front(), 1u);
    EXPECT_EQ(lines.back(), 64u);
    EXPECT_EQ(m.f().image.lineCount(), 65u);   // with the end record
    EXPECT_EQ(m.view.text.substr(0, 11), ":10000000FF");
    EXPECT_EQ(m.view.calls, (std::vector<std::string>{"block read", "breathe", "unblock"}));
    EXPECT_TRUE(std::filesystem::exists(m.dir.file("temxyzbg.hex")));
}

// A differing byte asks; No in the middle of a record ends the verification
// without a verdict, and
// the view holds the file again.
TEST(Handlers, VerifyAsksAtADifferingByte)
{
    Model m;
    m.open("a.hex", zf::ImageOf(32));
    m.click(ControlId::AT89C20511);
    m.dialogs.answers = {false};
    m.click(ControlId::Cwv);   // leaves the chip holding the image
    m.take();
    m.open("b.hex", ":020000001234B8\n:00000001FF\n");
    m.dialogs.answers = {false};
    m.click(ControlId::Ve);
    EXPECT_EQ(m.take(), std::vector<std::string>{MismatchMessage(0x0000, 0x00, 0x12)});
    EXPECT_EQ(m.view.text, ":020000001234B8\n:00000001FF");
    EXPECT_EQ(m.view[ControlId::verify].caption, "Verify Chip");
    EXPECT_TRUE(m.view[ControlId::verify].enabled);
    EXPECT_FALSE(m.view.blocked);
}

TEST(Handlers, InfoTestPortAndExit)
{
    Model m;
    m.click(ControlId::Info2);
    EXPECT_EQ(m.take(), std::vector<std::string>{"Your CPU speed is: 2394 MHz.\r\rLPT mode is Bidirectional.\r\rPort: " +
                                                 m.board->describe() + "\r\r       Mail to zandor@example.org "});
    m.dialogs.inputs = {"0.5"};
    const size_t before = m.trace.lines.size();
    m.click(ControlId::Test1);
    EXPECT_EQ(m.take(), std::vector<std::string>{"Resistors R10-17 are : 560 Ohms ."});
    EXPECT_EQ(std::vector<std::string>(m.trace.lines.begin() + static_cast<long>(before), m.trace.lines.end()),
              (std::vector<std::string>{"C 27", "C 27"}));
    m.dialogs.inputs = {"0"};
    m.click(ControlId::Test1);
    EXPECT_EQ(m.dialogs.errors.size(), 1u);   // a division by zero goes to the error box

    std::ofstream(m.dir.file("temxyzbg.hex"));
    m.click(ControlId::SpeedButton6);
    EXPECT_EQ(m.view.calls.back(), "close");
    EXPECT_FALSE(std::filesystem::exists(m.dir.file("temxyzbg.hex")));
    EXPECT_EQ(m.trace.lines.back(), "D 07");
}

// The start-up tells a port that could not be opened in a box; the
// caption names the simulated board whatever the title.
TEST(Handlers, StartUpProblemAndTheSimulatedBoardsCaption)
{
    Model m("time=virtual", [](FormConfig& c) {
        c.startupProblem = "no parallel port found\rThe program runs on the simulated board.";
        c.simulatedBoard = true;
        c.programName = "zandor2";
    });
    EXPECT_EQ(m.dialogs.shown, std::vector<std::string>{"no parallel port found\rThe program runs on the simulated board."});
    EXPECT_EQ(m.view.caption, "zandor2 - simulated board");
    m.open("a.hex", zf::ImageOf(16));
    EXPECT_EQ(m.view.caption, m.dir.file("a.hex") + " - simulated board");
    EXPECT_EQ(m.f().title(), m.dir.file("a.hex"));
}

// A file named at start opens as the dialog's file does.
TEST(Handlers, OpenAtStartIsOpen)
{
    Model byDialog, atStart;
    const std::string text = ":0300000002000BF1\n:00000001FF\n";
    std::ofstream(byDialog.dir.file("a.hex")) << text;
    std::ofstream(atStart.dir.file("a.hex")) << text;
    byDialog.dialogs.openFiles.push_back(byDialog.dir.file("a.hex"));
    byDialog.click(ControlId::Open1);
    atStart.f().openAtStart(atStart.dir.file("a.hex"));
    EXPECT_EQ(atStart.dialogs.shown, byDialog.dialogs.shown);
    for (const auto& [id, c] : byDialog.view.shown) {
        EXPECT_EQ(atStart.view[id].enabled, c.enabled) << c.name;
        EXPECT_EQ(atStart.view[id].caption, c.caption) << c.name;
    }
    EXPECT_EQ(atStart.f().viewHolds(), ViewHolds::Refused);
    EXPECT_EQ(atStart.view.text, byDialog.view.text);
}

// Save writes a hex image as Intel HEX and anything else the view holds (a
// listing, the text of a refused file) as a listing.
TEST(Handlers, SaveTakesItsKindFromWhatTheViewHolds)
{
    Model m;
    std::filesystem::copy_file(std::string(ZANDOR_BIN_DIR) + "/d51.exe", m.dir.file("d51.exe"));
    struct Step {
        const char* what;
        std::function<void()> make;
        ViewHolds holds;
        const char* written;
    };
    const Step steps[] = {
        {"image", [&] { m.open("a.hex", ":0300000002000BF0\n:00000001FF\n"); }, ViewHolds::Image, "out.hex"},
        {"listing", [&] { m.click(ControlId::dis51); }, ViewHolds::Listing, "out.d51"},
        {"hex view", [&] { m.click(ControlId::Hex); }, ViewHolds::Image, "out.hex"},
        {"refused file", [&] { m.open("b.hex", ":0300000002000BF1\n:00000001FF\n"); }, ViewHolds::Refused, "out.d51"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.make();
        ASSERT_EQ(m.f().viewHolds(), s.holds);
        std::filesystem::remove(m.dir.file(s.written));
        m.dialogs.saveFiles.push_back(m.dir.file("out.txt"));
        m.click(ControlId::Save1);
        EXPECT_TRUE(std::filesystem::exists(m.dir.file(s.written)));
        EXPECT_EQ(m.view.caption, m.dir.file(s.written));
    }
    EXPECT_TRUE(m.dialogs.errors.empty());
}
