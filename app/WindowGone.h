#pragma once
// A main window that the window manager (or a tool such as xdotool) destroys
// under the program never closes in the program's own terms: no close
// event comes, a running command would go on and leave its closing box
// without a window, and the program would live on with none. The watcher
// notices it and ends the program the way a stop signal does: a running
// command stops at its next stop point through the closing sequence, any
// box gives way, and the program ends.
class QWidget;

namespace zandor {

// Watches `form` once it is shown (X11 only; elsewhere it does nothing).
// `end` is what ends the program (main raises the stop signal).
void WatchForDestroyedWindow(QWidget& form, void (*end)());

// True when `form`'s native window no longer exists on the X server.
bool NativeWindowGone(const QWidget& form);

} // namespace zandor
