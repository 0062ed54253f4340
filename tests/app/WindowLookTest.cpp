// What the user sees: controls that stay legible while a command runs and
// while disabled, the line a check message is about, access keys, fonts,
// pictures, title and icon. Drawn offscreen and read back pixel by pixel.
#include "tests/app/AppFixture.h"
#include "tests/port/RegisterPort.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <set>

#include "sim/SimulatedBoard.h"

using namespace zandor;
using zt::TempDir;
using zt::Window;

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);

// Relative luminance of an sRGB colour, 0 for black to 1 for white.
double luminance(QColor c)
{
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QImage picture(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The darkest pixel of a picture: the core of its caption's strokes.
QColor darkest(const QImage& img)
{
    QColor best = Qt::white;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (luminance(img.pixelColor(x, y)) < luminance(best))
                best = img.pixelColor(x, y);
    return best;
}

bool hasColour(const QImage& img, QColor c)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c)
                return true;
    return false;
}

// A click as the mouse gives it, through the application's event filters.
// The events come from a mouse that the test owns: Qt's default one would
// be destroyed after Qt's list of devices at the program's exit, and crash.
struct TestMouse {
    QPointingDevice device{QStringLiteral("test mouse"), 1, QInputDevice::DeviceType::Mouse,
                           QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3};
    void click(QWidget* w) const
    {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        const QPointF global = w->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, &device);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier,
                            &device);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
};

// An image of `size` bytes (a multiple of 16) in records of 16, with the end record.
std::string hexImage(unsigned size = 64)
{
    std::map<uint16_t, uint8_t> bytes;
    for (unsigned a = 0; a < size; ++a)
        bytes[static_cast<uint16_t>(a)] = static_cast<uint8_t>(a);
    return ztest::HexImage(bytes, "\n");
}

struct LookFixture : zt::FormFixture<RegisterPort> {
    // The access key of each item of a menu, "" for none, as the menu opens.
    std::vector<QString> keysOf(QMenu* menu)
    {
        Q_EMIT menu->aboutToShow();
        std::vector<QString> keys;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            const QString t = a->text();
            const qsizetype amp = t.indexOf(QLatin1Char('&'));
            keys.push_back(amp < 0 ? QString() : t.mid(amp + 1, 1).toUpper());
        }
        return keys;
    }
};

} // namespace

// While Write, Verify and Read run, the window takes no input, but nothing
// fades: the running caption is drawn as an enabled button draws it (green
// "WRITING ..." on silver), and the other controls look as they did before.
TEST(WindowLook, ARunningCommandKeepsTheWindowLegibleAndTakesNoInput)
{
    TempDir dir;
    auto board = SimulatedBoard::create("chip=AT89C2051,time=virtual").board;
    ASSERT_TRUE(board);
    Window w(*board, dir.dir());
    TForm1& f = *w;
    f.show();
    dir.write("a.hex", hexImage());
    w.dialogs.openFiles.push_back(dir.file("a.hex"));
    f.SpeedButton1->click();
    f.AT89C20511->trigger();
    const TestMouse mouse;

    struct Run {
        QToolButton* button;
        const char* caption;
        std::vector<std::string> messages;
    };
    for (const Run& r : {Run{f.write, "WRITING ...", {"File was burn !"}},
                         Run{f.verify, "Checking ...", {"File Check successful!"}}, Run{f.read, "Reading...", {}}}) {
        SCOPED_TRACE(r.caption);
        std::vector<QWidget*> others;
        for (QWidget* o : {static_cast<QWidget*>(f.clear), static_cast<QWidget*>(f.read), static_cast<QWidget*>(f.lock),
                           static_cast<QWidget*>(f.exit), static_cast<QWidget*>(f.cpu), static_cast<QWidget*>(f.Label1),
                           static_cast<QWidget*>(f.StaticText1), static_cast<QWidget*>(f.l1)})
            if (o != r.button)
                others.push_back(o);
        std::vector<QImage> before;
        for (QWidget* o : others)
            before.push_back(picture(o));

        QImage running;
        bool blocked = false;
        std::vector<QImage> during;
        QTimer::singleShot(0, &f, [&] {
            blocked = f.inputBlocked();
            running = picture(r.button);
            for (QWidget* o : others)
                during.push_back(picture(o));
            mouse.click(f.clear);   // refused: no erase, no message
            mouse.click(f.exit);
        });
        w.dialogs.shown.clear();
        r.button->click();
        EXPECT_TRUE(blocked);
        EXPECT_FALSE(f.inputBlocked());
        EXPECT_EQ(w.dialogs.shown, r.messages);
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(during.size(), others.size());
        for (size_t i = 0; i < others.size(); ++i)
            EXPECT_TRUE(during[i] == before[i]) << others[i]->objectName().toStdString();

        // The same caption on the enabled button, drawn after the run.
        const QString restored = r.button->text();
        r.button->setText(QString::fromLatin1(r.caption));
        EXPECT_TRUE(running == picture(r.button));
        EXPECT_TRUE(hasColour(running, QColor(0x00, 0x80, 0x00)));
        EXPECT_EQ(running.pixelColor(2, 2), kSilver);
        r.button->setText(restored);
    }

    // Input reaches the window again afterwards.
    w.dialogs.shown.clear();
    mouse.click(f.clear);
    EXPECT_EQ(w.dialogs.shown, std::vector<std::string>{"Chip  AT89C2051  is clear"});
}

// Disabled big buttons show their captions embossed: grey over white, at
// least 2:1 against the silver face (a greyed Qt caption gives about 1:1).
TEST_F(LookFixture, DisabledCaptionsStandOutFromSilver)
{
    for (QToolButton* b : {f.write, f.verify, f.Cwv}) {
        ASSERT_FALSE(b->isEnabled());
        const QImage img = picture(b);
        EXPECT_GE(contrast(darkest(img), kSilver), 2.0) << b->objectName().toStdString();
        EXPECT_TRUE(hasColour(img, Qt::white)) << b->objectName().toStdString();
    }
    // Enabled, the caption is in its own colour again.
    open("a.hex", hexImage());
    EXPECT_TRUE(hasColour(picture(f.write), QColor(0x00, 0x80, 0x00)));
    EXPECT_FALSE(hasColour(picture(f.write), Qt::white));
}

// While the check's message is up, the line it is about leads the view.
TEST_F(LookFixture, TheFailingLineLeadsTheViewWhileItsMessageIsUp)
{
    f.show();
    const std::string good = ":0300000002000BF0";
    struct Case {
        std::string bad;
        std::string message;
    };
    for (const Case& c : {Case{":0300000002000GF0", "File contains illegal char =  0G ! "},
                          Case{":0300000002000BF1", "File is corrupt   !!! \rControl sum is incorrect ."}}) {
        SCOPED_TRACE(c.bad);
        std::string firstVisible, firstBlock;
        w.dialogs.whileMessageOpen = [&](const std::string&) {
            firstVisible = f.RichEdit1->cursorForPosition(QPoint(1, 1)).block().text().toStdString();
            firstBlock = f.RichEdit1->document()->firstBlock().text().toStdString();
        };
        open("bad.hex", good + "\n" + good + "\n" + c.bad + "\n" + good + "\n:00000001FF\n");
        EXPECT_EQ(w.dialogs.shown, std::vector<std::string>{c.message});
        EXPECT_EQ(firstVisible, c.bad);
        EXPECT_EQ(firstBlock, c.bad);
        EXPECT_EQ(f.RichEdit1->document()->firstBlock().text().toStdString(), good);   // whole file afterwards
        w.dialogs.shown.clear();
    }
}

// Every item takes the first letter or digit that no item above it has
// taken, and keeps it when its caption changes: "Enabled Bidi." keeps the D
// of "Disabled Bidi.", so Exit keeps its E (Alt+F, E always exits).
TEST_F(LookFixture, AccessKeysAreDistinctAndStayWithTheirItems)
{
    const std::vector<QString> device{"A", "T", "8", "9", "C", "S"};
    const std::vector<QString> file{"O", "S", "T", "D", "E"};
    EXPECT_EQ(keysOf(f.Device1), device);
    EXPECT_EQ(keysOf(f.File1), file);
    f.Disabled1->trigger();
    EXPECT_EQ(TForm1::plainCaption(f.Disabled1).toStdString(), "Enabled Bidi.");
    EXPECT_EQ(f.Disabled1->text().toStdString(), "Enable&d Bidi.");   // at once, before the menu opens again
    EXPECT_EQ(f.Exit1->text().toStdString(), "&Exit");
    EXPECT_EQ(keysOf(f.File1), file);
    f.Disabled1->trigger();
    EXPECT_EQ(f.Disabled1->text().toStdString(), "&Disabled Bidi.");
    EXPECT_EQ(keysOf(f.File1), file);
    f.Def12->trigger();
    EXPECT_EQ(TForm1::plainCaption(f.Def12).toStdString(), "Set no default processor");
    EXPECT_EQ(keysOf(f.Device1), device);
    for (QMenu* m : {f.File1, f.View1, f.Action1, f.Device1}) {
        const auto keys = keysOf(m);
        EXPECT_EQ(std::set<QString>(keys.begin(), keys.end()).size(), keys.size()) << m->objectName().toStdString();
        EXPECT_EQ(keys.end(), std::find(keys.begin(), keys.end(), QString())) << m->objectName().toStdString();
    }
}

// A window started with reading switched off shows "Enabled Bidi." from the
// start, with the keys of a window that switched it off.
TEST(WindowLook, AccessKeysOfAWindowStartedWithReadingOff)
{
    TempDir dir;
    dir.touch("Zandorxx.dat");
    dir.touch("89c51_12.dat");
    RegisterPort io;
    Window w(io, dir.dir());
    EXPECT_EQ(w->Disabled1->text().toStdString(), "Enable&d Bidi.");
    EXPECT_EQ(w->Exit1->text().toStdString(), "&Exit");
    EXPECT_EQ(w->Def12->text().toStdString(), "&Set no default processor");
}

// The view takes part in the Tab order, first, as it has the focus at
// start; reached by Tab it scrolls by keyboard.
TEST_F(LookFixture, TabReachesTheViewAndItScrollsByKeyboard)
{
    open("big.hex", hexImage(4096));
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(f.isActiveWindow());
    f.RichEdit1->setFocus(Qt::OtherFocusReason);
    // Keys from a keyboard the test owns, for the reason TestMouse gives,
    // handed to the focus widget itself: the application's delivery would
    // make Qt's default keyboard for its shortcut check.
    const QInputDevice keyboard(QStringLiteral("test keyboard"), 2, QInputDevice::DeviceType::Keyboard);
    auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        EXPECT_NE(target, nullptr);
        if (!target)
            return;
        QKeyEvent down(QEvent::KeyPress, key, modifiers, 0, 0, 0, QString(), false, 1, &keyboard);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, 0, 0, 0, QString(), false, 1, &keyboard);
        static_cast<QObject*>(target)->event(&down);
        static_cast<QObject*>(target)->event(&up);
    };
    std::vector<QWidget*> cycle{QApplication::focusWidget()};
    for (int i = 0; i < 40; ++i) {
        press(Qt::Key_Tab);
        if (QApplication::focusWidget() == cycle.front())
            break;
        cycle.push_back(QApplication::focusWidget());
    }
    ASSERT_EQ(QApplication::focusWidget(), f.RichEdit1) << "Tab never came back to the view";
    ASSERT_GE(cycle.size(), 4u);
    EXPECT_EQ(cycle[0], f.RichEdit1);
    EXPECT_EQ(cycle[1], f.l1);
    EXPECT_EQ(cycle[2], f.l2);
    EXPECT_EQ(cycle[3], f.l3);
    press(Qt::Key_Tab, Qt::ShiftModifier);   // Shift+Tab goes back from the view to the last stop
    EXPECT_EQ(QApplication::focusWidget(), cycle.back());

    // Tab from the last stop lands on the view, which then scrolls by keyboard.
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.RichEdit1);
    QScrollBar* bar = f.RichEdit1->verticalScrollBar();
    bar->setValue(0);
    press(Qt::Key_PageDown);
    EXPECT_GT(bar->value(), 0);
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(f.RichEdit1->textCursor().atEnd());
    EXPECT_TRUE(f.RichEdit1->viewport()->rect().contains(f.RichEdit1->cursorRect()));
    EXPECT_GT(bar->value(), bar->maximum() / 2);
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(QApplication::focusWidget(), f.RichEdit1);   // the keys did not move the focus
    f.hide();
}

TEST_F(LookFixture, LabelsMenusAndPicturesFit)
{
    // Every chip name fits the 81-pixel processor label, and the fixed-size
    // texts their captions, whatever font stands in for "MS Sans Serif".
    auto fits = [](QLabel* label, const QString& text) {
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(text), label->contentsRect().width())
            << text.toStdString();
    };
    for (const DevicePart& p : kDeviceParts)
        fits(f.cpu, QString::fromLatin1(p.name.data(), static_cast<qsizetype>(p.name.size())));
    fits(f.cpu, QStringLiteral("   No Select"));
    for (QLabel* l : {f.StaticText1, f.StaticText3, f.Label6, f.Label7, f.Label8})
        fits(l, l->text());
    EXPECT_LE(f.cpu->font().pixelSize(), 13);
    EXPECT_TRUE(f.cpu->font().bold());

    // The pop-ups speak in the menu bar's font.
    for (QMenu* menu : {f.File1, f.View1, f.Action1, f.Device1})
        EXPECT_EQ(QFontInfo(menu->font()).pixelSize(), QFontInfo(f.menuBar()->font()).pixelSize())
            << menu->objectName().toStdString();

    // Inside the outline of a lettered picture, the ring of pixels next to it
    // stays clear: the text touches no side.
    for (QToolButton* b : {f.Hex, f.Disa}) {
        const QImage img = b->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(img.size(), QSize(16, 16));
        int ink = 0;
        for (int y = 2; y <= 13; ++y)
            for (int x = 1; x <= 14; ++x) {
                const int alpha = qAlpha(img.pixel(x, y));
                const bool ring = x == 1 || x == 14 || y == 2 || y == 13;
                if (ring)
                    EXPECT_EQ(alpha, 0) << b->objectName().toStdString() << " at " << x << "," << y;
                else if (alpha > 0)
                    ++ink;
            }
        EXPECT_GT(ink, 10) << b->objectName().toStdString();
        EXPECT_EQ(qAlpha(img.pixel(0, 1)), 255);   // the outline itself
    }
}

// An empty title stays empty on the screen instead of showing the program's
// name, and the window has its icon.
TEST_F(LookFixture, EmptyTitleAndIcon)
{
    f.winId();   // the window now exists on the platform
    ASSERT_NE(f.windowHandle(), nullptr);
    EXPECT_EQ(f.windowTitle().toStdString(), "");
    const QString shown = f.windowHandle()->title();
    EXPECT_FALSE(shown.isEmpty());   // an empty one is replaced by the program's name
    EXPECT_TRUE(shown.trimmed().remove(QChar(0x200B)).isEmpty()) << shown.toStdString();
    open("a.hex", hexImage());
    EXPECT_EQ(f.windowHandle()->title().toStdString(), dir.file("a.hex"));
    open("big.hex", hexImage(4112));   // too large: the title is emptied
    EXPECT_EQ(w.dialogs.shown, std::vector<std::string>{"File has more than 4096 Byte !!"});
    EXPECT_EQ(f.windowHandle()->title(), shown);
    const auto sizes = f.windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(48, 48)));
    EXPECT_TRUE(sizes.contains(QSize(256, 256)));
}

// The listing's columns line up: a fixed-pitch font of the table's pixel
// height; the hex view brings the table's font back.
TEST_F(LookFixture, ListingInFixedPitchHexInTableFont)
{
    open("prog.hex", ":03000000020008F3\n:0700080075905DD2AF80FE90\n:00000001FF\n");
    const QFont table = f.RichEdit1->font();
    std::filesystem::copy_file(std::string(ZANDOR_BIN_DIR) + "/d51.exe", dir.file("d51.exe"));
    f.Disa->click();
    ASSERT_TRUE(w.dialogs.shown.empty()) << w.dialogs.shown[0];
    const QFontInfo listing(f.RichEdit1->font());
    EXPECT_TRUE(listing.fixedPitch()) << listing.family().toStdString();
    EXPECT_EQ(listing.pixelSize(), QFontInfo(table).pixelSize());
    const QFontMetrics m(f.RichEdit1->font());
    EXPECT_EQ(m.horizontalAdvance(QStringLiteral("i")), m.horizontalAdvance(QStringLiteral("M")));
    f.Hex->click();
    EXPECT_EQ(f.RichEdit1->font(), table);
    // A read-out or a new file after a listing is hex text again.
    f.Disa->click();
    open("prog.hex", ":03000000020008F3\n:00000001FF\n");
    EXPECT_EQ(f.RichEdit1->font(), table);
}

// The exit button shows a door with an arrow leaving through it (not a
// tool, which reads as the port test), and its disabled look is embossed
// grey over white as the other pictures'.
TEST_F(LookFixture, ExitPictureIsADoorWithAnArrow)
{
    const QIcon icon = f.SpeedButton6->icon();
    const QImage normal = icon.pixmap(16, 16, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    auto count = [](const QImage& img, int x0, int x1, QRgb colour) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = x0; x <= x1; ++x)
                n += qAlpha(img.pixel(x, y)) == 255 && (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    };
    EXPECT_GT(count(normal, 0, 8, qRgb(0x00, 0x00, 0x80)), 20) << "the door's frame";
    EXPECT_GT(count(normal, 0, 8, qRgb(0x80, 0x40, 0x00)), 40) << "the door";
    EXPECT_GT(count(normal, 9, 15, qRgb(0x00, 0x80, 0x00)), 15) << "the arrow, right of the door";
    EXPECT_EQ(count(normal, 0, 8, qRgb(0x00, 0x80, 0x00)), 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb c = disabled.pixel(x, y);
            if (qAlpha(c) > 0) {
                EXPECT_TRUE((c & 0xFFFFFF) == 0x808080 || (c & 0xFFFFFF) == 0xFFFFFF) << x << "," << y;
            }
        }
    EXPECT_EQ(f.SpeedButton6->toolTip().toStdString(), "Exit");
}
