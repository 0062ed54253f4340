// How the window presents itself: its icon and blank title, the access keys
// of its menus, the processor label's font and the view's two fonts.
#include <QFontMetrics>
#include <QIcon>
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

// The label is 81 pixels wide; on systems without "MS Sans Serif" the
// fallback font is wider, so its pixel height is lowered until every chip
// name fits.
void TForm1::fitCpuLabel()
{
    QFont f = cpu->font();
    const int width = cpu->contentsRect().width();
    auto fits = [&](const QFont& font) {
        const QFontMetrics m(font);
        for (const DevicePart& part : kDeviceParts)
            if (m.horizontalAdvance(QString::fromLatin1(part.name.data(), static_cast<qsizetype>(part.name.size()))) > width)
                return false;
        return m.horizontalAdvance(QString::fromLatin1(kNoSelect.data(), static_cast<qsizetype>(kNoSelect.size()))) <= width;
    };
    while (f.pixelSize() > 8 && !fits(f))
        f.setPixelSize(f.pixelSize() - 1);
    cpu->setFont(f);
}

void TForm1::showListingFont()
{
    RichEdit1->setFont(listingFont_);
}

} // namespace zandor
