// The window's controls and menus: positions, sizes, fonts and pictures.
// Captions, hints, colours and enabled states are the model's records,
// drawn once the widgets stand.
#include <QApplication>
#include <QMenuBar>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include "app/SpeedButton.h"
#include "app/TForm1.h"
#include "form/Layout.h"

namespace zandor {

namespace {

// "MS Sans Serif" is not on Linux; the system sans font at the same pixel
// height takes its place.
QFont sansFont(int pixelHeight, bool bold)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                   QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

// d51.exe pads its columns with blanks: a listing needs a fixed-pitch font.
QFont fixedFont(int pixelHeight, bool bold)
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                   QStringLiteral("Nimbus Mono PS"), QStringLiteral("monospace")});
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

// The frame around a toolbar picture's text (the outline's pixels: from
// 0,1 to 15,14).
const QRect kPictureFrame(form::kPictureFrame.x, form::kPictureFrame.y, form::kPictureFrame.width,
                          form::kPictureFrame.height);

QColor rgb(unsigned c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// Letters drawn pixel by pixel, 3 wide and 7 high (form/Layout.h), for a
// picture whose text would need a font too small to read.
const form::PixelGlyph* pixelGlyph(QChar c)
{
    return c.unicode() < 128 ? form::FindPixelGlyph(static_cast<char>(c.unicode())) : nullptr;
}

// The pixels within a picture's outline; its text keeps one pixel free on
// every side of them.
QRect pictureInside() { return kPictureFrame.adjusted(1, 1, 0, 0); }

// Draws `text` centred inside the outline: in the largest bold font of 8 to
// 9 pixels that fits, else (when every letter has one) in pixel letters.
void drawPictureText(QPainter& p, const QString& text)
{
    const QRect inside = pictureInside();
    for (int px = 9; px >= 8; --px) {
        const QFont f = sansFont(px, true);
        const QRect ink = QFontMetrics(f).tightBoundingRect(text);
        if (ink.width() + 2 <= inside.width() && ink.height() + 2 <= inside.height()) {
            p.setFont(f);
            p.drawText(inside.x() + (inside.width() - ink.width()) / 2 - ink.x(),
                       inside.y() + (inside.height() - ink.height()) / 2 - ink.y(), text);
            return;
        }
    }
    const int width = static_cast<int>(text.size()) * 4 - 1;
    const int left = inside.x() + (inside.width() - width) / 2;
    const int top = inside.y() + (inside.height() - 7) / 2;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const form::PixelGlyph* g = pixelGlyph(text[i]);
        if (!g)
            continue;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 3; ++x)
                if (g->rows[y][x] == '#')
                    p.drawPoint(left + static_cast<int>(i) * 4 + x, top + y);
    }
}

// The disabled look of a picture, as the framework draws a disabled glyph:
// every inked pixel in the 3-D shadow grey over a white copy one pixel down
// and right.
QPixmap embossed(const QPixmap& normal)
{
    const QImage src = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    auto inked = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= src.width() || y >= src.height())
            return false;
        const QRgb c = src.pixel(x, y);
        return qAlpha(c) >= 128 && qGray(c) < 224;
    };
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            if (inked(x, y))
                out.setPixelColor(x, y, rgb(form::kEmbossShadow));
            else if (inked(x - 1, y - 1))
                out.setPixelColor(x, y, rgb(form::kEmbossLight));
        }
    return QPixmap::fromImage(out);
}

// The exit picture (form/Layout.h), pixel by pixel.
void drawPixelPicture(QPixmap& normal, const char* const (&rows)[16])
{
    QPainter p(&normal);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16 && rows[y][x]; ++x)
            for (const form::PictureInk& ink : form::PictureInks())
                if (rows[y][x] == ink.key) {
                    p.setPen(rgb(ink.rgb));
                    p.drawPoint(x, y);
                }
}

// The toolbar pictures, each in a normal and a disabled look: the style's
// picture, a text in an outline, or a picture drawn pixel by pixel.
QIcon twoStateIcon(QStyle* style, QStyle::StandardPixmap fallback, const QString& text,
                   const char* const (*pixels)[16] = nullptr)
{
    QPixmap normal(16, 16);
    if (pixels) {
        normal.fill(Qt::transparent);
        drawPixelPicture(normal, *pixels);
    } else if (text.isEmpty()) {
        normal = style->standardIcon(fallback).pixmap(16, 16);
    } else {
        normal.fill(Qt::transparent);
        QPainter p(&normal);
        p.setPen(rgb(form::kPictureOutline));
        p.drawRect(kPictureFrame);
        drawPictureText(p, text);
    }
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(embossed(normal), QIcon::Disabled);
    return icon;
}

} // namespace

void TForm1::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(form::kClientWidth, form::kClientHeight);
    client->setAutoFillBackground(true);
    QPalette silver = client->palette();
    silver.setColor(QPalette::Window, rgb(form::kSilver));
    client->setPalette(silver);
    client->setFont(sansFont(form::kWindowFontPixels, false));
    setCentralWidget(client);

    // Place, size and font from the layout table (form/Layout.h).
    auto place = [client](QWidget* w, const char* name) {
        const form::Placement& at = *form::PlacementOf(*form::FindControl(name));
        w->setParent(client);
        w->setObjectName(QString::fromLatin1(name));
        w->move(at.x, at.y);
        if (at.width > 0)
            w->resize(at.width, at.height);
        if (at.fontPixels > 0)
            w->setFont(sansFont(at.fontPixels, at.bold));
    };
    auto toolButton = [&](const char* name, QStyle::StandardPixmap icon) {
        const form::Placement& at = *form::PlacementOf(*form::FindControl(name));
        auto* b = new QToolButton;
        place(b, name);
        b->setAutoRaise(true);
        b->setIcon(twoStateIcon(style(), icon, at.picture == form::Picture::Text ? QString::fromLatin1(at.pictureText) : QString(),
                                at.picture == form::Picture::Door ? &form::kExitPicture : nullptr));
        b->setIconSize(QSize(16, 16));
        return b;
    };
    SpeedButton1 = toolButton("SpeedButton1", QStyle::SP_DialogOpenButton);
    save = toolButton("save", QStyle::SP_DialogSaveButton);
    Hex = toolButton("Hex", QStyle::SP_FileDialogDetailedView);
    Disa = toolButton("Disa", QStyle::SP_FileDialogContentsView);
    SpeedButton6 = toolButton("SpeedButton6", QStyle::SP_DialogCloseButton);

    auto staticText = [&](const char* name) {
        auto* l = new QLabel;
        place(l, name);
        l->setAutoFillBackground(true);   // silver background
        return l;
    };
    StaticText1 = staticText("StaticText1");
    StaticText3 = staticText("StaticText3");

    auto label = [&](const char* name) {
        auto* l = new QLabel;
        place(l, name);
        return l;
    };
    Label4 = label("Label4");
    StaticText2 = label("StaticText2");
    statusFont_ = StaticText2->font();
    Label1 = label("Label1");
    cpu = label("cpu");

    auto bigButton = [&](const char* name) {
        auto* b = new SpeedButton;
        place(b, name);
        b->setAutoRaise(true);
        return b;
    };
    clear = bigButton("clear");
    write = bigButton("write");
    verify = bigButton("verify");
    read = bigButton("read");
    lock = bigButton("lock");
    Cwv = bigButton("Cwv");
    exit = bigButton("exit");

    Label6 = label("Label6");
    Label7 = label("Label7");
    Label8 = label("Label8");
    auto box = [&](const char* name) {
        auto* c = new QCheckBox;
        place(c, name);
        return c;
    };
    l1 = box("l1");
    l2 = box("l2");
    l3 = box("l3");

    RichEdit1 = new QPlainTextEdit;
    RichEdit1->setParent(client);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->move(form::kView.x, form::kView.y);
    RichEdit1->resize(form::kView.width, form::kView.height);
    RichEdit1->setReadOnly(true);
    // A stop of the Tab order, as the framework's rich-text view: reached by
    // Tab, it has a caret that the arrow and page keys move (Ctrl+Home and
    // Ctrl+End to either end), and Tab goes on to the next control.
    RichEdit1->setFocusPolicy(Qt::StrongFocus);
    RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RichEdit1->setTabChangesFocus(true);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tableFont_ = sansFont(form::kView.fontPixels, form::kView.bold);
    listingFont_ = fixedFont(form::kView.fontPixels, form::kView.bold);
    RichEdit1->setFont(tableFont_);
    RichEdit1->setUndoRedoEnabled(false);
    QPalette vp = RichEdit1->palette();
    vp.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));   // the system menu colour
    vp.setColor(QPalette::Text, Qt::black);
    RichEdit1->setPalette(vp);

    setTabOrder(RichEdit1, l1);
    setTabOrder(l1, l2);
    setTabOrder(l2, l3);
}

void TForm1::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    bar->setFont(sansFont(form::kWindowFontPixels, false));
    auto menu = [&](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(QString::fromLatin1(caption));
        m->setObjectName(QString::fromLatin1(name));
        m->setFont(bar->font());   // a pop-up is a window of its own and takes no font from the bar
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto item = [&](QMenu* m, const char* name) {
        QAction* a = m->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    auto separator = [&](QMenu* m, const char* name) {
        QAction* a = m->addSeparator();
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    File1 = menu("File1", "&File   ");
    Open1 = item(File1, "Open1");
    Save1 = item(File1, "Save1");
    N1 = separator(File1, "N1");
    Test1 = item(File1, "Test1");
    Disabled1 = item(File1, "Disabled1");
    Exit2 = separator(File1, "Exit2");
    Exit1 = item(File1, "Exit1");

    View1 = menu("View1", "&View    ");
    Hexa1 = item(View1, "Hexa1");
    dis51 = item(View1, "dis51");

    Action1 = menu("Action1", "&Action   ");
    ClearChip1 = item(Action1, "ClearChip1");
    Wr = item(Action1, "Wr");
    Ve = item(Action1, "Ve");
    Re = item(Action1, "Re");
    LockChip1 = item(Action1, "LockChip1");

    Device1 = menu("Device1", "&Device     ");
    AT89C5112V1 = item(Device1, "AT89C5112V1");
    AT89C515V1 = item(Device1, "AT89C515V1");
    N3 = separator(Device1, "N3");
    AT89C10511 = item(Device1, "AT89C10511");
    AT89C20511 = item(Device1, "AT89C20511");
    AT89C40511 = item(Device1, "AT89C40511");
    N2 = separator(Device1, "N2");
    Def12 = item(Device1, "Def12");

    deviceGroup = new QActionGroup(this);
    deviceGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* a : {AT89C5112V1, AT89C515V1, AT89C10511, AT89C20511, AT89C40511}) {
        a->setCheckable(true);
        deviceGroup->addAction(a);
    }

    Info2 = bar->addAction(QString());
    Info2->setObjectName(QStringLiteral("Info2"));

    // The keys are given as the items get their captions; two captions
    // change while the program runs, and each item keeps its key through them.
    for (QMenu* m : {File1, View1, Action1, Device1})
        connect(m, &QMenu::aboutToShow, this, [m] { assignAccessKeys(m); });
}

QString TForm1::plainCaption(const QAction* a)
{
    QString s = a->text();
    s.remove(QLatin1Char('&'));
    return s;
}

} // namespace zandor
