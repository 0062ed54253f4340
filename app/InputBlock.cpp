// While Write, Read or Verify runs, the window takes no input but keeps its
// look: every control stays as legible as before, and the button of the
// running command shows its running caption in its own colour.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>

#include "app/SpeedButton.h"
#include "app/TForm1.h"

namespace zandor {

namespace {

// Everything the user can do to a window with mouse, keyboard, wheel, pen or
// finger, including hovering (which raises flat buttons and shows hints).
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The window itself, its controls and its menu pop-ups; message boxes and
// other windows opened over it are their own.
bool belongsTo(const QObject* object, const QWidget* form)
{
    for (auto* w = qobject_cast<const QWidget*>(object); w; w = w->parentWidget()) {
        if (w == form)
            return true;
        if (w->isWindow() && !qobject_cast<const QMenu*>(w))
            return false;
    }
    return false;
}

} // namespace

void TForm1::blockInput(bool on, QToolButton* running)
{
    if (on == inputBlocked_)
        return;
    if (on) {
        inputBlocked_ = true;
        runningButton_ = running;
        if (auto* b = qobject_cast<SpeedButton*>(running))
            b->setShowsRunning(true);
        qApp->installEventFilter(this);
        return;
    }
    drainBlockedInput();
    qApp->removeEventFilter(this);
    inputBlocked_ = false;
    if (auto* b = qobject_cast<SpeedButton*>(runningButton_))
        b->setShowsRunning(false);
    runningButton_ = nullptr;
}

// Clicks and keys given while the command ran were held back (the window
// only repaints meanwhile); they are dropped now, as a disabled window drops
// them, rather than acted on once the window takes input again.
void TForm1::drainBlockedInput()
{
    QApplication::processEvents(QEventLoop::AllEvents);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (inputBlocked_ && isUserInput(event->type()) && belongsTo(watched, this)) {
        // An accepted override keeps a key from firing a menu shortcut.
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace zandor
