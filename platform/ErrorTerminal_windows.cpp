#include "platform/ErrorTerminal.h"

#include <windows.h>

namespace zandor {

ErrorTerminal SetUpErrorTerminal()
{
    ErrorTerminal t;
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    t.isTerminal = err != INVALID_HANDLE_VALUE && err != nullptr && GetConsoleMode(err, &mode) != 0;
    if (!t.isTerminal)
        return t;
    // No escape sequences on a console: older consoles refuse the
    // virtual-terminal mode, and some that accept it (Wine's) still print
    // "\033[K" as text. The bar covers what a longer line left with blanks,
    // which every console shows alike.
    t.clearsLine = false;
    // A line wraps at the screen buffer's width; where the window shows
    // fewer columns, the rest of it would be out of sight.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(err, &info) && info.dwSize.X > 0) {
        const int window = info.srWindow.Right - info.srWindow.Left + 1;
        t.columns = window > 0 && window < info.dwSize.X ? window : info.dwSize.X;
    }
    return t;
}

} // namespace zandor
