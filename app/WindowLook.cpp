// How the window presents itself: its icon and blank title, the access keys
// of its menus, the fonts of its fixed-size labels and of the view.
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QSet>
#include <QWindow>

#include "app/TForm1.h"
#include "form/Messages.h"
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

namespace {

// The property that holds the key an item was given.
constexpr char kAccessKey[] = "accessKey";

bool usableKey(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

} // namespace

void TForm1::assignAccessKeys(QMenu* menu)
{
    QList<QAction*> items;
    QSet<QChar> taken;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        items << a;
        const QString key = a->property(kAccessKey).toString();
        if (!key.isEmpty())
            taken.insert(key[0]);
    }
    for (QAction* a : items) {
        QString caption = plainCaption(a);
        const QString key = a->property(kAccessKey).toString();
        // The item's own key, wherever it stands in the caption of the day.
        qsizetype at = key.isEmpty() ? -1 : caption.indexOf(key, 0, Qt::CaseInsensitive);
        if (at < 0) {
            // First time, or a caption without that letter: the first letter
            // or digit that no other item has.
            if (!key.isEmpty())
                taken.remove(key[0]);
            for (qsizetype i = 0; i < caption.size() && at < 0; ++i) {
                const QChar c = caption[i].toUpper();
                if (usableKey(c) && !taken.contains(c))
                    at = i;
            }
            if (at >= 0) {
                taken.insert(caption[at].toUpper());
                a->setProperty(kAccessKey, QString(caption[at].toUpper()));
            }
        }
        if (at >= 0)
            caption.insert(at, QLatin1Char('&'));
        if (caption != a->text())
            a->setText(caption);
    }
}

void TForm1::setCaption(QAction* item, const char* caption)
{
    item->setText(QString::fromLatin1(caption));
    for (QObject* owner : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            assignAccessKeys(menu);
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

} // namespace zandor
