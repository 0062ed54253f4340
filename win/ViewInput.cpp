// While Write, Read or Verify runs the window takes no input but keeps its
// look; at a command's stop points it repaints and answers the system, and
// the user's input waits for the command's end. Work for later and the
// model's close go through the message loop.
#include "win/WinView.h"

#include <vector>

#include "win/ViewParts.h"

namespace zandor::win {

using form::ControlId;
using form::Index;
using namespace parts;

void WinView::blockInput(bool on, std::optional<ControlId> running)
{
    if (on == blocked_)
        return;
    if (on) {
        blocked_ = true;
        running_ = running;
        if (running)
            InvalidateRect(controls_[Index(*running)], nullptr, TRUE);
        return;
    }
    // Clicks and keys given while the command ran are dropped, as a
    // disabled window drops them, rather than acted on afterwards.
    breathe();
    blocked_ = false;
    if (running_)
        InvalidateRect(controls_[Index(*running_)], nullptr, TRUE);
    running_.reset();
}

bool WinView::owns(HWND h) const
{
    return h && (h == hwnd_ || IsChild(hwnd_, h));
}

// What the user (or a program acting for the user) asks of the window.
bool WinView::isUserInput(const MSG& m) const
{
    const UINT k = m.message;
    const bool input = (k >= WM_MOUSEFIRST && k <= WM_MOUSELAST) || (k >= WM_NCMOUSEMOVE && k <= WM_NCXBUTTONDBLCLK) ||
                       (k >= WM_KEYFIRST && k <= WM_KEYLAST) || k == BM_CLICK || k == WM_COMMAND ||
                       k == WM_SYSCOMMAND || k == WM_CLOSE || k == WM_CONTEXTMENU || k == kLaterMessage ||
                       k == kCloseMessage;
    return input && owns(m.hwnd);
}

void WinView::breathe()
{
    // A stop point: paint and answer the system; the user's input waits for
    // the command's end (or is dropped while input is blocked).
    std::vector<MSG> held;
    MSG m;
    bool quit = false;
    int quitCode = 0;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            quit = true;
            quitCode = static_cast<int>(m.wParam);
            break;
        }
        if (isUserInput(m)) {
            if (!blocked_ || m.message == kLaterMessage)
                held.push_back(m);
            continue;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    for (const MSG& h : held)
        PostMessageW(h.hwnd, h.message, h.wParam, h.lParam);
    if (quit)
        PostQuitMessage(quitCode);
}

void WinView::later(std::function<void()> work)
{
    later_.push_back(std::move(work));
    PostMessageW(hwnd_, kLaterMessage, 0, 0);
}

void WinView::runLater()
{
    if (later_.empty())
        return;
    std::function<void()> work = std::move(later_.front());
    later_.pop_front();
    ++handlerDepth_;
    work();
    --handlerDepth_;
    ++handlersDone_;
}

void WinView::closeWindow()
{
    PostMessageW(hwnd_, kCloseMessage, 0, 0);
}

} // namespace zandor::win
