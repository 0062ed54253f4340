#include "app/WindowGone.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <xcb/xcb.h>

namespace zandor {

namespace {

// A window that stops being exposed was unmapped: minimised, moved to
// another desktop, or destroyed. Only the last ends the program; the X
// server tells which.
class ExposeWatch : public QObject {
public:
    ExposeWatch(QWidget& form, void (*end)()) : QObject(&form), form_(form), end_(end) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && !ended_) {
            const auto* window = qobject_cast<QWindow*>(watched);
            if (window && !window->isExposed() && NativeWindowGone(form_)) {
                ended_ = true;
                end_();
            }
        }
        return false;
    }

private:
    QWidget& form_;
    void (*end_)();
    bool ended_ = false;
};

} // namespace

bool NativeWindowGone(const QWidget& form)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    const WId id = form.internalWinId();
    if (!x11 || !x11->connection() || id == 0)
        return false;
    xcb_connection_t* c = x11->connection();
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(id)), &error);
    const bool gone = error && error->error_code == XCB_WINDOW;
    std::free(reply);
    std::free(error);
    return gone;
}

void WatchForDestroyedWindow(QWidget& form, void (*end)())
{
    if (QWindow* window = form.windowHandle())
        window->installEventFilter(new ExposeWatch(form, end));
}

} // namespace zandor
