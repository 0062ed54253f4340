#include "platform/ErrorTerminal.h"

#include <windows.h>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace zandor {

ErrorTerminal SetUpErrorTerminal()
{
    ErrorTerminal t;
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    t.isTerminal = err != INVALID_HANDLE_VALUE && err != nullptr && GetConsoleMode(err, &mode) != 0;
    if (!t.isTerminal)
        return t;
    // A console takes escape sequences only with virtual-terminal
    // processing on (Windows 10 and later); an older one refuses the mode,
    // and the bar then clears its line with blanks.
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0)
        SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    t.clearsLine = GetConsoleMode(err, &mode) != 0 && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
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
