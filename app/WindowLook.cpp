// How the window presents itself: its icon and blank title, the access keys
// of its menus, the fonts of its fixed-size labels and of the view.
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QSet>
#include <QWindow>

#include "app/TForm1.h"
#include "chip/DevicePart.h"

namespace zandor {

void TForm1::dressWindow()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/zandor-48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/icons/zandor-256.png"), QSize(256, 256));
    setWindowIcon(icon);
}

bool TForm1::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::WinIdChange)
        keepBlankTitleBlank();
    return handled;
}

// Qt hands the window manager the program's name in place of an empty
// title. A zero-width space is a title that shows nothing.
void TForm1::keepBlankTitleBlank()
{
    QWindow* w = windowHandle();
    if (w && windowTitle().isEmpty())
        w->setTitle(QStringLiteral("\u200B"));
}

void TForm1::assignAccessKeys(QMenu* menu)
{
    QSet<QChar> taken;
    auto keyOf = [](const QString& caption) {
        for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
            if (caption[i] != QLatin1Char('&'))
                continue;
            if (caption[i + 1] != QLatin1Char('&'))
                return caption[i + 1].toUpper();
            ++i;   // "&&" is a plain ampersand
        }
        return QChar();
    };
    const QList<QAction*> items = menu->actions();
    for (QAction* a : items)
        if (!a->isSeparator() && a->property(kOwnAccessKey).toBool())
            if (const QChar k = keyOf(a->text()); !k.isNull())
                taken.insert(k);
    for (QAction* a : items) {
        if (a->isSeparator() || a->property(kOwnAccessKey).toBool())
            continue;
        QString caption = plainCaption(a);
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar c = caption[i].toUpper();
            const bool usable = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                                (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
            if (usable && !taken.contains(c)) {
                taken.insert(c);
                caption.insert(i, QLatin1Char('&'));
                break;
            }
        }
        if (caption != a->text())
            a->setText(caption);
    }
}

namespace {

// Lowers the pixel height of a fixed-size label's font until each text it
// shows fits its width (the window was laid out for "MS Sans Serif"; the
// fallback fonts of other systems run wider).
void fitTexts(QLabel* label, const QStringList& texts)
{
    QFont f = label->font();
    const int width = label->contentsRect().width();
    auto fits = [&] {
        const QFontMetrics m(f);
        for (const QString& t : texts)
            if (m.horizontalAdvance(t) > width)
                return false;
        return true;
    };
    while (f.pixelSize() > 8 && !fits())
        f.setPixelSize(f.pixelSize() - 1);
    label->setFont(f);
}

QString latin1(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace

// The processor label holds any of the chip names; the static texts and the
// lock-bit labels their one caption.
void TForm1::fitFixedLabels()
{
    QStringList names{latin1(kNoSelect)};
    for (const DevicePart& part : kDeviceParts)
        names << latin1(part.name);
    fitTexts(cpu, names);
    for (QLabel* l : {StaticText1, StaticText3, Label6, Label7, Label8})
        fitTexts(l, {l->text()});
}

void TForm1::showListingFont()
{
    RichEdit1->setFont(listingFont_);
}

} // namespace zandor
