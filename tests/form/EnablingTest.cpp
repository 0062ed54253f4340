// The enabling table, and which commands it leaves enabled in each state of
// the window that matters: at start on each kind of port, with an image, a
// refused file, a listing, a read-out, after a write, and while a command
// runs.
#include "tests/form/FormFixture.h"

#include <filesystem>
#include <set>

using namespace zandor;
using namespace zandor::form;
using zf::Model;

namespace {

// The controls that fire a command and are disabled, by name.
std::set<std::string> Disabled(const Model& m)
{
    // Reads the last record the view was given for each control, so the form must have shown them
    // all first, as the Model constructor does. Labels and other kinds are left out even when
    // disabled, since they fire no command.
    std::set<std::string> off;
    for (const auto& [id, c] : m.view.shown)
        if ((c.kind == ControlKind::Button || c.kind == ControlKind::PictureButton ||
             c.kind == ControlKind::MenuItem) &&
            !c.enabled)
            off.insert(std::string(c.name));
    return off;
}

// The disabled controls at start when the port reads back. Entries are control names, not
// captions, and a command with both a button and a menu item appears twice, as "write" and "Wr"
// do.
const std::set<std::string> kDesign{"write", "verify", "Cwv", "save", "Hex", "Disa",
                                    "Save1", "Hexa1", "dis51", "Wr", "Ve"};

// The set is taken by value, so kDesign itself stays unchanged for the next case.
std::set<std::string> Plus(std::set<std::string> s, std::initializer_list<const char*> more)
{
    for (auto* m : more)
        s.insert(m);
    return s;
}
// The checksum makes the record's bytes add up to zero in the low byte: 03H + 02H + 0BH = 10H, and
// 10H + F0H = 100H. With F1H in kBadSum the sum ends in 01H, and the file is refused.
const std::string kGood = ":0300000002000BF0\n:00000001FF\n";
const std::string kBadSum = ":0300000002000BF1\n:00000001FF\n";

// The scratch folder is also the model's programDir. Without d51.exe there, a click on Disa only
// gives the "Can not find file" message and changes no control.
void CopyDisassembler(const Model& m)
{
    std::filesystem::copy_file(std::string(ZANDOR_BIN_DIR) + "/d51.exe", m.dir.file("d51.exe"));
}

} // namespace

TEST(EnablingTable, EveryEventHasOneRowAndEveryCommandItsControls)
{
    std::set<FormEvent> events;
    for (const EnablingRow& row : EnablingTable()) {
        EXPECT_TRUE(events.insert(row.event).second) << "two rows for one event";
        // Compares addresses, so the lookup has to return the table's own row and not an equal
        // copy.
        EXPECT_EQ(&EnablingRule(row.event), &row);
        for (auto changes : {row.enable, row.disable})
            for (const Change& c : changes) {
                bool found = false;
                for (const CommandControls& cc : CommandTable())
                    if (cc.command == c.command) {
                        found = true;
                        EXPECT_TRUE(cc.button || cc.item);
                        // Reads as "buttonOnly implies a button": a change that isn't button-only
                        // passes whatever controls its command has.
                        EXPECT_TRUE(!c.buttonOnly || cc.button) << "a button-only change of a command without one";
                    }
                EXPECT_TRUE(found);
            }
    }
    // Takes HexShownOfAFile as the last event, counted from zero. Events added after it need this
    // line changed along with their new rows.
    EXPECT_EQ(events.size(), static_cast<size_t>(FormEvent::HexShownOfAFile) + 1);
}

TEST(EnablingTable, StatesAtStartByPort)
{
    struct Case {
        const char* what;
        const char* board;
        bool readingMarker;
        std::set<std::string> disabled;
        const char* cwv;
    };
    // With reading switched off, Disabled1 stays enabled so that reading can be switched on again;
    // on an output-only port it is disabled too. The last case also has the marker file, yet
    // expects the same state as a port that reads back.
    const Case cases[] = {
        {"port reads back", "time=virtual", false, kDesign, "Clear-Write-Verify "},
        {"output-only port", "time=virtual,probe=spp", false, Plus(kDesign, {"read", "Re", "Test1", "Disabled1"}),
         "Clear-Write"},
        {"reading switched off", "time=virtual", true, Plus(kDesign, {"read", "Re", "Test1"}), "Clear-Write"},
        {"no pull-ups", "time=virtual,probe=nopullup", true, kDesign, "Clear-Write-Verify "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the model so that the folder outlives it. The marker has to exist before
        // the form is built, which holds because the constructor calls this function first.
        ztest::ScratchFolder marker("zandor-form-marker");
        Model m(c.board, [&](FormConfig& config) {
            if (c.readingMarker) {
                config.programDir = marker.dir();
                std::ofstream(marker.file("Zandorxx.dat"));
            }
        });
        EXPECT_EQ(Disabled(m), c.disabled);
        EXPECT_EQ(m.view[ControlId::Cwv].caption, c.cwv);
        EXPECT_EQ(m.view[ControlId::cpu].caption, "   No Select");
        EXPECT_EQ(m.f().viewHolds(), ViewHolds::Nothing);
        EXPECT_EQ(m.view[ControlId::Label4].caption, "0");
    }
}

TEST(EnablingTable, ImageRefusedFileListingAndHexView)
{
    Model m;
    CopyDisassembler(m);
    m.open("a.hex", kGood);
    EXPECT_EQ(m.f().viewHolds(), ViewHolds::Image);
    EXPECT_EQ(Disabled(m), (std::set<std::string>{"verify", "Ve", "Hex", "Hexa1"}));
    EXPECT_EQ(m.view[ControlId::StaticText2].caption, " IntelHex File");
    EXPECT_EQ(m.view[ControlId::StaticText2].colour, Colour::Black);

    m.open("b.hex", kBadSum);
    EXPECT_EQ(m.f().viewHolds(), ViewHolds::Refused);
    // Compared with the good image, the refused file also loses writing and disassembling, while
    // the save commands stay enabled.
    EXPECT_EQ(Disabled(m), (std::set<std::string>{"verify", "Ve", "Hex", "Hexa1", "write", "Wr", "Disa", "dis51"}));
    EXPECT_EQ(m.view[ControlId::StaticText2].colour, Colour::Red);
    EXPECT_EQ(m.view[ControlId::StaticText2].fontPixels, 18);

    // The refused file disabled Disa, so a good image has to be loaded again before the listing
    // can be asked for.
    m.open("a.hex", kGood);
    EXPECT_EQ(m.view[ControlId::StaticText2].fontPixels, 18);   // stays for the rest of the run
    m.click(ControlId::Disa);
    EXPECT_EQ(m.f().viewHolds(), ViewHolds::Listing);
    EXPECT_EQ(m.view.font, TextFont::Listing);
    EXPECT_EQ(Disabled(m), (std::set<std::string>{"verify", "Ve", "write", "Wr", "Disa", "dis51"}));
    m.click(ControlId::Hexa1);
    EXPECT_EQ(m.f().viewHolds(), ViewHolds::Image);
    EXPECT_EQ(m.view.font, TextFont::Table);
    EXPECT_EQ(Disabled(m), (std::set<std::string>{"verify", "Ve", "Hex", "Hexa1"}));
    // The text comes back without the line end that closes kGood.
    EXPECT_EQ(m.view.text, ":0300000002000BF0\n:00000001FF");
    EXPECT_TRUE(m.dialogs.errors.empty());
}

TEST(EnablingTable, ReadWriteAndVerifyByReadingMode)
{
    for (const bool readingBack : {true, false}) {
        SCOPED_TRACE(readingBack ? "reading back" : "output only");
        Model m(readingBack ? "time=virtual" : "time=virtual,probe=spp");
        m.open("a.hex", zf::ImageOf(40));
        m.click(ControlId::AT89C20511);
        m.click(ControlId::write);
        EXPECT_EQ(m.take(), std::vector<std::string>{"File was burn !"});
        const std::set<std::string> afterWrite =
            readingBack ? std::set<std::string>{"Hex", "Hexa1"}
                        : std::set<std::string>{"Hex", "Hexa1", "verify", "Ve", "read", "Re", "Test1", "Disabled1"};
        EXPECT_EQ(Disabled(m), afterWrite);
        // Verify and Read are disabled on the output-only port, so the remaining steps apply only
        // when reading back.
        if (!readingBack)
            continue;
        m.click(ControlId::verify);
        EXPECT_EQ(m.take(), std::vector<std::string>{"File Check successful!"});
        EXPECT_EQ(Disabled(m), afterWrite);
        m.click(ControlId::Disa);   // no d51.exe: nothing changes
        EXPECT_EQ(m.take(), std::vector<std::string>{"Can not find file d51.exe !"});
        m.click(ControlId::read);
        EXPECT_EQ(m.f().viewHolds(), ViewHolds::Image);
        EXPECT_EQ(Disabled(m), afterWrite);   // Write keeps the state it had
        EXPECT_EQ(m.view.caption, "noname");
        // The whole memory of the AT89C2051 is read, 2048 bytes, although the file written had
        // only 40.
        EXPECT_EQ(m.view[ControlId::Label4].caption, "2048");
        EXPECT_EQ(m.view[ControlId::read].caption, "Read Chip");
        EXPECT_EQ(m.f().ImageFile, m.dir.file("temxyzbg.hex"));
    }
}

// While Write runs the window takes no input, its button shows what runs
// and is disabled, its menu item is left as it was.
TEST(EnablingTable, ACommandRunning)
{
    Model m;
    m.open("a.hex", zf::ImageOf(64));
    m.click(ControlId::AT89C20511);
    int seen = 0;
    // The view calls this from breathe(), in the middle of the write, so these checks see the
    // state while the command runs. The counter proves that they ran at all.
    m.view.whileBreathing = [&] {
        ++seen;
        EXPECT_TRUE(m.view.blocked);
        EXPECT_EQ(m.view.runningButton, ControlId::write);
        EXPECT_EQ(m.view[ControlId::write].caption, "WRITING ...");
        EXPECT_FALSE(m.view[ControlId::write].enabled);
        EXPECT_TRUE(m.view[ControlId::Wr].enabled);
        EXPECT_TRUE(m.f().commandRunning());
        EXPECT_EQ(m.f().running(), Stage::Write);
    };
    m.click(ControlId::write);
    EXPECT_EQ(seen, 4);   // one stop point a record
    EXPECT_FALSE(m.view.blocked);
    EXPECT_FALSE(m.f().commandRunning());
    EXPECT_EQ(m.f().running(), std::nullopt);
    EXPECT_EQ(m.view[ControlId::write].caption, "Write Chip");
    // The recording view merges breathe calls that follow each other, so the four stop points
    // leave a single entry.
    EXPECT_EQ(m.view.calls, (std::vector<std::string>{"block write", "breathe", "unblock"}));
}

// A Clear-Write-Verify after a refused file runs the write step (the walk
// does not check checksums), whose end enables the Write button only: the
// menu item keeps the state the refused file left.
TEST(EnablingTable, TheEndOfAWriteEnablesItsButtonOnly)
{
    Model m;
    m.open("a.hex", kGood);
    // The type has to be picked while the good file is loaded: after a refused file the code size
    // is empty, and a 20-pin type cannot be compared with it.
    m.click(ControlId::AT89C20511);
    m.open("b.hex", kBadSum);
    // Drops the messages so far, so that the comparison below sees only those of
    // Clear-Write-Verify.
    m.take();
    // If the button were still enabled here, finding it enabled after the write would prove
    // nothing.
    ASSERT_FALSE(m.view[ControlId::write].enabled);
    m.click(ControlId::Cwv);
    EXPECT_EQ(m.take(), std::vector<std::string>{"Task complete !"});
    EXPECT_TRUE(m.view[ControlId::write].enabled);
    EXPECT_FALSE(m.view[ControlId::Wr].enabled);
}
