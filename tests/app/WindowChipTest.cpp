// The chip commands driven through the window on the simulated board.
#include "words/FailureWords.h"
#include "tests/app/AppFixture.h"

#include <QTimer>

#include "form/Messages.h"
#include "sim/SimulatedBoard.h"

using namespace zandor;
using zt::TempDir;
using zt::Window;

namespace {

// Intel HEX of `bytes` at `base`, 16 bytes a record, with the end record.
std::string hexOf(const std::vector<uint8_t>& bytes, unsigned base = 0)
{
    std::map<uint16_t, uint8_t> image;
    for (size_t i = 0; i < bytes.size(); ++i)
        image[static_cast<uint16_t>(base + i)] = bytes[i];
    return ztest::HexImage(image, "\n");
}

std::vector<uint8_t> pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 7 + 3);
    return v;
}

struct SimWindow {
    TempDir dir;
    std::unique_ptr<SimulatedBoard> board;
    std::unique_ptr<Window> w;
    explicit SimWindow(const std::string& chip, const std::string& extra = "",
                       const TimingProfile& profile = kStandardTiming)
    {
        board = SimulatedBoard::create("chip=" + chip + ",time=virtual" + extra).board;
        EXPECT_TRUE(board);
        w = std::make_unique<Window>(*board, dir.dir(), profile);
    }
    TForm1& f() { return **w; }
    zt::ScriptedDialogs& dialogs() { return w->dialogs; }
    void open(const std::string& name, const std::string& text)
    {
        dir.write(name, text);
        dialogs().openFiles.push_back(dir.file(name));
        f().SpeedButton1->click();
    }
    void choose(QAction* item) { item->trigger(); }
    std::vector<std::string> take()
    {
        auto s = dialogs().shown;
        dialogs().shown.clear();
        return s;
    }
};

} // namespace

TEST(WindowChip, WriteReadVerifyRoundTripOnEveryType)
{
    struct Case {
        const char* chip;
        size_t size;
        const TimingProfile* profile;
    };
    for (const Case c : {Case{"AT89C2051", 2048, &kStandardTiming}, Case{"AT89C1051", 1024, &kShortTiming},
                         Case{"AT89C51-12V", 4096, &kShortTiming}, Case{"AT89C51-5V", 300, &kStandardTiming},
                         Case{"AT89C4051", 700, &kShortTiming}}) {
        SCOPED_TRACE(c.chip);
        SimWindow s(c.chip, "", *c.profile);
        TForm1& f = s.f();
        const auto bytes = pattern(c.size);
        const std::string text = hexOf(bytes);
        s.open("image.hex", text);
        EXPECT_EQ(f.Label4->text().toStdString(), std::to_string(c.size));
        for (QAction* a : f.deviceGroup->actions())
            if (TForm1::plainCaption(a).toStdString() == c.chip)
                s.choose(a);
        ASSERT_EQ(f.cpu->text().toStdString(), c.chip);

        f.clear->click();
        EXPECT_EQ(s.take(), std::vector<std::string>{"Chip  " + std::string(c.chip) + "  is clear"});
        f.write->click();
        EXPECT_EQ(s.take(), std::vector<std::string>{"File was burn !"});
        EXPECT_EQ(f.write->text().toStdString(), "Write Chip");
        EXPECT_FALSE(f.inputBlocked());
        EXPECT_TRUE(f.verify->isEnabled());
        EXPECT_TRUE(f.Ve->isEnabled());
        EXPECT_EQ(f.image.displayText() + "\n", text);   // the view holds the file again
        auto mem = s.board->memory();
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), mem.begin()));

        f.verify->click();
        EXPECT_EQ(s.take(), std::vector<std::string>{"File Check successful!"});
        EXPECT_EQ(f.verify->text().toStdString(), "Verify Chip");

        const bool writeBefore = f.write->isEnabled();
        f.read->click();
        EXPECT_TRUE(s.take().empty());
        EXPECT_EQ(f.windowTitle().toStdString(), "noname");
        const size_t memory = FindDevicePart(c.chip)->memory;
        EXPECT_EQ(f.Label4->text().toStdString(), std::to_string(memory));
        EXPECT_EQ(f.image.lineCount(), memory / 16 + 1);
        EXPECT_EQ(f.write->isEnabled(), writeBefore);
        EXPECT_TRUE(f.save->isEnabled());
        EXPECT_TRUE(f.Disa->isEnabled());
        EXPECT_FALSE(f.Hex->isEnabled());
        EXPECT_EQ(f.read->text().toStdString(), "Read Chip");
        EXPECT_EQ(f.ImageFile, s.dir.file("temxyzbg.hex"));
        ASSERT_TRUE(s.dir.exists("temxyzbg.hex"));
        // The read-out opens again as a file that passes with the chip's size.
        s.dialogs().openFiles.push_back(s.dir.file("temxyzbg.hex"));
        f.SpeedButton1->click();
        EXPECT_EQ(f.Label4->text().toStdString(), std::to_string(memory));
        EXPECT_TRUE(s.take().empty());
    }
}

TEST(WindowChip, ReadOutputOnlyAndMismatches)
{
    SimWindow s("AT89C2051");
    TForm1& f = s.f();
    s.open("a.hex", hexOf({0x01, 0x02, 0x03, 0x04}));
    s.choose(f.AT89C20511);
    f.clear->click();
    f.write->click();
    s.open("b.hex", hexOf({0x01, 0xF2, 0x03, 0x80}));   // 0x02 & 0xF2 = 0x02, 0x04 & 0x80 = 0x00
    f.write->click();
    s.take();
    s.dialogs().answers = {true, true};
    f.verify->click();
    EXPECT_EQ(s.take(), (std::vector<std::string>{
                            "Not correct on adress (Hex): 0001\rOn chip =02  In file= F2\r Continue ? ",
                            "Not correct on adress (Hex): 0003\rOn chip =00  In file= 80\r Continue ? ",
                            "Verifing not correct !!!"}));
    EXPECT_EQ(s.dialogs().questionTypes.back(), Dialogs::DlgType::Error);
    EXPECT_EQ(f.state.VerifyFailed, 0);

    // No in the middle of a record: no closing message.
    s.dialogs().answers = {false};
    f.verify->click();
    EXPECT_EQ(s.take().size(), 1u);
    EXPECT_FALSE(f.inputBlocked());
    EXPECT_EQ(f.image.lineCount(), 2u);   // the view holds the file again
}

TEST(WindowChip, ClearWriteVerifyShowsOneMessage)
{
    for (bool bidi : {true, false}) {
        SimWindow s("AT89C4051", bidi ? "" : ",probe=spp");
        TForm1& f = s.f();
        s.open("a.hex", hexOf(pattern(100)));
        s.choose(f.AT89C40511);
        EXPECT_EQ(f.Cwv->text().toStdString(), bidi ? "Clear-Write-Verify " : "Clear-Write");
        f.Cwv->click();
        EXPECT_EQ(s.take(), std::vector<std::string>{"Task complete !"});
        EXPECT_EQ(f.state.CwvRunning, 0);
        EXPECT_EQ(f.verify->isEnabled(), bidi);   // a write in output-only mode leaves Verify off
        // The single commands speak again afterwards.
        f.clear->click();
        EXPECT_EQ(s.take().size(), 1u);
    }
}

// A loose PROG wire swallows every programming pulse: the chip stays erased,
// and the verification of Clear-Write-Verify finds every byte. Whether the
// user goes on or stops at the first question, the run ends saying the chip
// does not hold the file.
TEST(WindowChip, ClearWriteVerifyThatFindsADifferenceSaysSo)
{
    auto question = [](const char* address, const char* file) {
        return "Not correct on adress (Hex): " + std::string(address) + "\rOn chip =FF  In file= " + file +
               "\r Continue ? ";
    };
    struct Case {
        std::deque<bool> answers;
        std::vector<std::string> shown;
    };
    for (const Case& c : {Case{{true, true, true},
                               {question("0000", "08"), question("0001", "01"), question("0002", "18"),
                                "Verifing not correct !!!"}},
                          Case{{false}, {question("0000", "08"), "Verifing not correct !!!"}}}) {
        SimWindow s("AT89C2051", ",fault=droppulse:100:1");
        TForm1& f = s.f();
        s.open("a.hex", hexOf({0x08, 0x01, 0x18}));
        s.choose(f.AT89C20511);
        s.dialogs().answers = c.answers;
        f.Cwv->click();
        EXPECT_EQ(s.take(), c.shown);
        EXPECT_EQ(f.state.CwvRunning, 0);
        EXPECT_EQ(f.state.VerifyFailed, 0);
        EXPECT_FALSE(f.inputBlocked());
        std::string why;
        EXPECT_TRUE(s.board->idleAndSafe(&why)) << why;
    }
}

TEST(WindowChip, NoChipTypeSelectedTouchesNothing)
{
    SimWindow s("AT89C2051");
    TForm1& f = s.f();
    s.open("a.hex", hexOf(pattern(16)));
    const size_t traffic = s.w->trace.lines.size();
    for (QToolButton* b : {f.clear, f.write, f.read, f.lock, f.Cwv}) {
        b->click();
        EXPECT_EQ(s.take(), std::vector<std::string>{"Select processor in device menu"}) << b->objectName().toStdString();
    }
    EXPECT_EQ(s.w->trace.lines.size(), traffic);
    EXPECT_EQ(f.write->text().toStdString(), "Write Chip");
    EXPECT_EQ(f.state.CwvRunning, 0);
}

TEST(WindowChip, AListingIsRefusedBeforeTheChipIsErased)
{
    SimWindow s("AT89C2051");
    TForm1& f = s.f();
    s.open("a.hex", hexOf(pattern(32)));
    s.choose(f.AT89C20511);
    f.Cwv->click();
    s.take();
    const auto programmed = s.board->memory();
    // The view now holds text that is no image (as a listing would be).
    f.image.setLines({"; listing", "        MOV   A,#12H"});
    f.syncView();
    const size_t traffic = s.w->trace.lines.size();
    f.Cwv->click();
    EXPECT_EQ(s.take(), std::vector<std::string>{"'$ l' is not a valid integer value"});
    EXPECT_EQ(s.w->trace.lines.size(), traffic);
    EXPECT_EQ(s.board->memory(), programmed);
    EXPECT_EQ(f.state.CwvRunning, 0);
    EXPECT_FALSE(f.inputBlocked());
    EXPECT_EQ(f.write->text().toStdString(), "Write Chip");
}

// The image file changed or deleted while a command runs: the command goes
// on with the text that was checked, and the view is loaded again from the
// file at the end (or shows the checked text when the file has gone).
TEST(WindowChip, ImageFileChangedOrDeletedDuringARun)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "changed");
        SimWindow s("AT89C2051");
        TForm1& f = s.f();
        const std::string original = hexOf(pattern(64));
        const std::string other = hexOf(std::vector<uint8_t>(16, 0x55), 0x100);
        s.open("a.hex", original);
        s.choose(f.AT89C20511);
        const std::vector<std::string> checked(f.image.lines().begin(), f.image.lines().end());
        auto meddle = [&] {
            if (deleted)
                std::filesystem::remove(s.dir.file("a.hex"));
            else
                s.dir.write("a.hex", other);
        };

        QTimer::singleShot(0, &f, meddle);   // fires at the first repaint of the walk
        f.write->click();
        EXPECT_TRUE(s.dialogs().errors.empty());
        EXPECT_EQ(s.take(), std::vector<std::string>{"File was burn !"});
        const auto mem = s.board->memory();
        for (size_t a = 0; a < 64; ++a)
            ASSERT_EQ(mem[a], pattern(64)[a]) << a;
        EXPECT_EQ(mem[0x100], 0xFF);
        const std::vector<std::string> view(f.image.lines().begin(), f.image.lines().end());
        EXPECT_EQ(view, deleted ? checked : ImageText::SplitLines(other));
        EXPECT_FALSE(f.inputBlocked());
        EXPECT_EQ(f.write->text().toStdString(), "Write Chip");

        // The same for a verification of the original text.
        s.dir.write("a.hex", original);
        f.image.setLines(checked);
        QTimer::singleShot(0, &f, meddle);
        f.verify->click();
        EXPECT_TRUE(s.dialogs().errors.empty());
        EXPECT_EQ(s.take(), std::vector<std::string>{"File Check successful!"});
        EXPECT_EQ(f.verify->text().toStdString(), "Verify Chip");
    }
}

// A byte beyond the chosen chip's memory would land at a wrapped address:
// Write, Verify and Clear-Write-Verify refuse the file before the board is
// touched, naming the line and the address.
TEST(WindowChip, BytesBeyondTheChipAreRefused)
{
    SimWindow s("AT89C2051");
    TForm1& f = s.f();
    s.open("a.hex", ":0200000001A05D\n:040F000012345678D9\n:00000001FF\n");
    s.choose(f.AT89C20511);
    EXPECT_TRUE(s.take().empty());
    const size_t traffic = s.w->trace.lines.size();
    for (auto handler : {&TForm1::writeClick, &TForm1::verifyClick, &TForm1::CwvClick}) {
        s.dialogs().errors.clear();
        try {
            (f.*handler)();
        } catch (const FailureError& e) {
            // What the window's error box shows (guarded words it so).
            s.dialogs().errors.push_back(FailureText(e.failure, FaultReader::Window));
        }
        ASSERT_EQ(s.dialogs().errors.size(), 1u);
        EXPECT_EQ(s.dialogs().errors[0].rfind("Line 2: address 0F00 is beyond the 2048 bytes of the AT89C2051", 0), 0u)
            << s.dialogs().errors[0];
    }
    EXPECT_EQ(s.w->trace.lines.size(), traffic) << "nothing went to the board";
    EXPECT_TRUE(s.take().empty());
    EXPECT_EQ(s.board->memory()[0], 0xFF);
}

// While Write and Verify walk the file, the view loses the line of each
// record as it is done; the end line stays, and what follows it (never
// walked) with it; afterwards the view shows the file again.
TEST(WindowChip, TheViewLosesEachRecordUpToTheEndLine)
{
    SimWindow s("AT89C4051");
    TForm1& f = s.f();
    const std::vector<std::string> file{":0200000001A05D", ":01001000FFF0", ":00000001FF", ":0100200011CE"};
    std::string text;
    for (const auto& l : file)
        text += l + "\n";
    s.open("a.hex", text);
    s.choose(f.AT89C40511);
    f.clear->click();
    s.take();
    const std::vector<std::string> walked{":01001000FFF0\n:00000001FF\n:0100200011CE", ":00000001FF\n:0100200011CE"};
    for (QToolButton* button : {f.write, f.verify}) {
        SCOPED_TRACE(button->text().toStdString());
        // What the view shows each time the walk lets the window repaint,
        // when it shows less than the whole file.
        std::vector<std::string> views;
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, &f, [&] {
            const std::string v = f.RichEdit1->toPlainText().toStdString();
            if (v + "\n" != text && (views.empty() || views.back() != v))
                views.push_back(v);
        });
        look.start();
        button->click();
        look.stop();
        EXPECT_EQ(s.take().size(), 1u);
        EXPECT_EQ(views, walked);
        EXPECT_EQ(f.RichEdit1->toPlainText().toStdString() + "\n", text);   // the file again
    }
    EXPECT_EQ(s.board->memory()[0x20], 0xFF);   // the record after the end line was not written
}

TEST(WindowChip, CloseIsRefusedWhileAWriteRuns)
{
    SimWindow s("AT89C2051");
    TForm1& f = s.f();
    f.show();
    s.open("a.hex", hexOf(pattern(64)));
    s.choose(f.AT89C20511);
    bool sawBlocked = false;
    QTimer::singleShot(0, &f, [&] {
        sawBlocked = f.inputBlocked() && f.write->text() == "WRITING ...";
        f.close();
    });
    f.write->click();
    EXPECT_TRUE(sawBlocked);
    EXPECT_TRUE(f.isVisible());
}

TEST(WindowChip, LockBitsMessages)
{
    SimWindow s("AT89C51-5V");
    TForm1& f = s.f();
    s.choose(f.AT89C515V1);
    f.lock->click();
    EXPECT_EQ(s.take(), std::vector<std::string>{"No Lock Bit Select"});
    f.l1->setChecked(true);
    f.l3->setChecked(true);
    f.lock->click();
    EXPECT_EQ(s.take(), std::vector<std::string>{"Lock Bit 1  3 burn successful."});
    EXPECT_EQ(s.board->lockBits(), 0x05);
    // A tick in the hidden third box counts for nothing on a 20-pin chip.
    s.choose(f.AT89C40511);
    f.l1->setChecked(false);
    f.lock->click();
    EXPECT_EQ(s.take(), std::vector<std::string>{"No Lock Bit Select"});
}

// The message names each bit that went out and keeps a blank for each that
// did not.
TEST(WindowChip, LockMessageOfEachSetOfBits)
{
    const std::pair<LockBits, const char*> cases[] = {
        {{{true, true, false}}, "Lock Bit 1 2  burn successful."},
        {{{false, true, false}}, "Lock Bit  2  burn successful."},
        {{{true, false, false}}, "Lock Bit 1   burn successful."},
        {{{true, true, true}}, "Lock Bit 1 2 3 burn successful."},
        {{{true, false, true}}, "Lock Bit 1  3 burn successful."},
        {{{false, false, true}}, "Lock Bit   3 burn successful."},
        {{{false, false, false}}, "No Lock Bit Select"},
    };
    for (const auto& [bits, message] : cases)
        EXPECT_EQ(LockMessage(bits), message);
}

// The simulated chip that cannot be kept in its file: an error box once the
// command has ended, one for the command however often the save failed.
TEST(WindowChip, ChipFileThatCannotBeSavedGivesAnErrorBox)
{
    TempDir dir;
    const std::string chipFile = dir.file("no/such/dir/board.chip");
    SimWindow s("AT89C2051", ",file=" + chipFile);
    s.choose(s.f().AT89C20511);
    s.f().clear->click();
    EXPECT_TRUE(s.dialogs().errors.empty()) << "not in the middle of the command";
    QCoreApplication::processEvents();
    ASSERT_EQ(s.dialogs().errors.size(), 1u);
    EXPECT_NE(s.dialogs().errors[0].find("cannot write the chip file " + chipFile), std::string::npos)
        << s.dialogs().errors[0];
    EXPECT_EQ(s.take(), (std::vector<std::string>{"Chip  AT89C2051  is clear", s.dialogs().errors[0]}));
}

// A command that fails part-way through the window (the pulse guard gives up
// on a computer that keeps stalling the pulses): the error box says why,
// the board is idle and safe, and the window is the user's again: captions,
// enabled controls, no input blocked, the shared cells back at rest, so the
// next command runs.
TEST(WindowChip, CommandThatFailsPartWayLeavesTheWindowUsable)
{
    for (const char* command : {"write", "cwv"}) {
        SCOPED_TRACE(command);
        SimWindow s("AT89C2051", ",fault=stall:3:100");
        TForm1& f = s.f();
        s.choose(f.AT89C20511);
        s.open("p.hex", hexOf(pattern(40)));
        s.take();
        (std::string(command) == "write" ? f.write : f.Cwv)->click();
        ASSERT_EQ(s.dialogs().errors.size(), 1u);
        EXPECT_NE(s.dialogs().errors[0].find("could not be kept within 110 us"), std::string::npos)
            << s.dialogs().errors[0];
        EXPECT_EQ(s.take(), s.dialogs().errors) << "no closing message after the error, in either command";
        std::string why;
        EXPECT_TRUE(s.board->idleAndSafe(&why)) << why;
        EXPECT_FALSE(f.commandRunning());
        EXPECT_FALSE(f.inputBlocked());
        EXPECT_TRUE(f.write->isEnabled());
        EXPECT_EQ(f.write->text().toStdString(), "Write Chip");
        EXPECT_EQ(f.state.CwvRunning, 0);
        EXPECT_EQ(f.state.VerifyFailed, 0);
        // The view shows the file again, whole.
        EXPECT_EQ(f.image.lineCount(), 4u);
    }
}
