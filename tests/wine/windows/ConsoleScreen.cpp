// console-screen.exe COLUMNS PROGRAM [ARGS...]: makes a console of its own
// COLUMNS wide, starts PROGRAM with its standard output and error on that
// console and, once it has ended, writes on its own standard output what
// the console shows, as a user would see it in a console window:
//
//   columns 80
//   vt 0                 (whether the console's escape sequences were on at the end)
//   line <text>          (each line of the screen up to the cursor, trailing blanks cut)
//
// Ends with the program's exit status; 2 when the console or the program
// cannot be made.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

#include "TestProgram.h"

using namespace ztw;

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!argv || argc < 3) {
        Say(report, "usage: console-screen.exe COLUMNS PROGRAM [ARGS...]\n");
        return 2;
    }
    const SHORT columns = static_cast<SHORT>(std::wcstol(argv[1], nullptr, 10));
    std::wstring commandLine = CommandLineFrom(argv, 2, argc);

    FreeConsole();
    if (!AllocConsole()) {
        Say(report, "no console could be made (error " + std::to_string(GetLastError()) + ")\n");
        return 2;
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inherit, OPEN_EXISTING, 0, nullptr);
    const HANDLE keys = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherit, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) {
        Say(report, "the console's screen cannot be opened\n");
        return 2;
    }
    // The window first (it must fit into the buffer), then a buffer as wide
    // as the window, as a console window of that width has.
    SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), 24};
    SetConsoleWindowInfo(screen, TRUE, &window);
    SetConsoleScreenBufferSize(screen, COORD{columns, 300});
    SetConsoleWindowInfo(screen, TRUE, &window);
    DWORD mode = 0;

    PROCESS_INFORMATION child{};
    if (!StartWithStreams(commandLine, keys, screen, screen, child)) {
        Say(report, "cannot start the program (error " + std::to_string(GetLastError()) + ")\n");
        return 2;
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);

    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info)) {
        Say(report, "the console's screen cannot be read (error " + std::to_string(GetLastError()) + ")\n");
        return 2;
    }
    GetConsoleMode(screen, &mode);
    std::string text = "columns " + std::to_string(info.dwSize.X) + "\nvt " +
                       std::to_string((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ? 1 : 0) + "\n";
    text += ScreenLines(screen, info);
    Say(report, text);
    return static_cast<int>(status);
}
