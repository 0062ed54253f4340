#include "platform/StopSignals.h"

#include <windows.h>

#include <csignal>

namespace zandor {

namespace {

// Unix numbers, so that the exit status says the same as on Linux (130 for
// Ctrl-C).
constexpr int kInterrupt = 2;   // SIGINT
constexpr int kBreak = 21;      // SIGBREAK
constexpr int kHangUp = 1;      // SIGHUP: the console went away

volatile LONG gSignal = 0;

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    int sig = kHangUp;
    if (event == CTRL_C_EVENT)
        sig = kInterrupt;
    else if (event == CTRL_BREAK_EVENT)
        sig = kBreak;
    // A second event of the same kind takes its default course.
    if (InterlockedCompareExchange(&gSignal, sig, 0) == sig)
        return FALSE;
    if (sig != kHangUp)
        return TRUE;
    // The console is closing: the system ends the program when this handler
    // returns (and after a few seconds regardless). The command closes at
    // its next stop point and the program ends, taking this thread with it.
    Sleep(4500);
    return FALSE;
}

} // namespace

void InstallStopSignals()
{
    // A program started by one that ignores Ctrl-C inherits that: the user's
    // Ctrl-C must still reach the handler.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int StopSignal()
{
    return static_cast<int>(gSignal);
}

int StopSignalFd()
{
    return -1;
}

} // namespace zandor
