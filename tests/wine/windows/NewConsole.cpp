// new-console.exe PROGRAM [ARGS...]: starts PROGRAM on a console of its own,
// as Explorer does on a double click, so that PROGRAM is the only process
// on it. Watches the console until it shows "Press any key to close this
// window." (attaching to it for a look, then leaving it again), presses a
// key there, and writes on its own standard output:
//
//   waited 1            (the line was shown while the program still ran; 0 if it ended first)
//   line <text>         (each line of the screen up to the cursor, as it was before the key)
//   ended 1             (the program ended after the key, within ten seconds)
//
// Ends with the program's exit status; 2 when the program cannot be started,
// 3 when it neither ended nor showed the line within a minute.
//
// A look must not come before the program has counted the processes on its
// console (it would count two): the first look waits two seconds, and a run
// that ended with status 2 unseen is started again, up to three times, each
// time with twice the wait.
#include <windows.h>

#include <string>

#include "TestProgram.h"

using namespace ztw;

namespace {

// The screen of the console this process is attached to, one "line " row
// for each line up to the cursor; empty when it cannot be read.
std::string ScreenText()
{
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE)
        return "";
    CONSOLE_SCREEN_BUFFER_INFO info{};
    std::string text;
    if (GetConsoleScreenBufferInfo(screen, &info))
        text = ScreenLines(screen, info);
    CloseHandle(screen);
    return text;
}

void PressKey()
{
    const HANDLE keys = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    INPUT_RECORD press[2]{};
    for (int i = 0; i < 2; ++i) {
        press[i].EventType = KEY_EVENT;
        press[i].Event.KeyEvent.bKeyDown = i == 0;
        press[i].Event.KeyEvent.wRepeatCount = 1;
        press[i].Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
        press[i].Event.KeyEvent.uChar.UnicodeChar = L' ';
    }
    DWORD written = 0;
    WriteConsoleInputW(keys, press, 2, &written);
    CloseHandle(keys);
}

struct Outcome {
    bool started = false;
    bool waited = false;
    bool ended = false;
    std::string screen;
    DWORD status = 3;
};

Outcome RunOnce(std::wstring commandLine, DWORD firstLookMs)
{
    Outcome o;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    // A console of 80 columns that keeps 1000 lines, as a Windows console
    // window keeps thousands (the whole help stays on it).
    start.dwFlags = STARTF_USECOUNTCHARS;
    start.dwXCountChars = 80;
    start.dwYCountChars = 1000;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                        &start, &child))
        return o;
    o.started = true;
    DWORD waitMs = firstLookMs;
    for (DWORD spent = 0; spent < 60000; spent += waitMs, waitMs = 250) {
        if (WaitForSingleObject(child.hProcess, waitMs) == WAIT_OBJECT_0)
            break;
        if (!AttachConsole(child.dwProcessId))
            continue;
        const std::string screen = ScreenText();
        if (screen.find("Press any key to close this window.") != std::string::npos) {
            o.waited = true;
            o.screen = screen;
            PressKey();
        }
        FreeConsole();
        if (o.waited)
            break;
    }
    o.ended = WaitForSingleObject(child.hProcess, o.waited ? 10000 : 0) == WAIT_OBJECT_0;
    if (o.ended)
        GetExitCodeProcess(child.hProcess, &o.status);
    else
        TerminateProcess(child.hProcess, 3);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return o;
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!argv || argc < 2) {
        Say(report, "usage: new-console.exe PROGRAM [ARGS...]\n");
        return 2;
    }
    std::wstring commandLine = CommandLineFrom(argv, 1, argc);
    // This process's own console (if any) would be shared: leave it.
    FreeConsole();
    Outcome o;
    for (DWORD firstLook = 2000, tries = 0; tries < 3; ++tries, firstLook *= 2) {
        o = RunOnce(commandLine, firstLook);
        if (!o.started || o.waited || o.status != 2)
            break;
    }
    if (!o.started) {
        Say(report, "cannot start the program (error " + std::to_string(GetLastError()) + ")\n");
        return 2;
    }
    Say(report, "waited " + std::to_string(o.waited ? 1 : 0) + "\n" + o.screen + "ended " +
                    std::to_string(o.ended ? 1 : 0) + "\n");
    return static_cast<int>(o.status);
}
