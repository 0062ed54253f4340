#include "platform/OwnConsole.h"

#include <windows.h>

namespace zandor {

bool AloneOnOwnConsole()
{
    // cmd.exe or PowerShell shares its console with the programs it starts:
    // two processes or more. Explorer starts a console program on a new
    // console of its own: one. Without a console the call gives 0.
    DWORD ids[2] = {};
    return GetConsoleProcessList(ids, 2) == 1;
}

void WaitForKeyOnConsole()
{
    // The console's keyboard, even when standard input was redirected.
    const HANDLE keys = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (keys == INVALID_HANDLE_VALUE)
        return;
    FlushConsoleInputBuffer(keys);
    // Ctrl-C as a key like any other, not as a stop signal.
    DWORD mode = 0;
    const bool hasMode = GetConsoleMode(keys, &mode) != 0;
    if (hasMode)
        SetConsoleMode(keys, mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT));
    // A key that goes down; a key's release, the mouse and a change of the
    // window's size are events too, and do not count.
    for (;;) {
        INPUT_RECORD event{};
        DWORD got = 0;
        if (!ReadConsoleInputW(keys, &event, 1, &got) || got == 0)
            break;
        if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown)
            break;
    }
    if (hasMode)
        SetConsoleMode(keys, mode);
    CloseHandle(keys);
}

} // namespace zandor
