// send-ctrl-c.exe PIPE BYTES TRACE PROGRAM [ARGS...]: starts PROGRAM on a
// console of its own and reads the trace it writes into the named pipe
// PIPE (\\.\pipe\NAME, its --trace). After BYTES bytes it stops reading:
// the program, which writes its trace between bytes, soon waits there in
// the middle of its work. Then it presses Ctrl-C on the console (a
// CTRL_C_EVENT to every program on it), reads the rest of the trace into
// the file TRACE and ends with the program's exit status. Says on standard
// output what it did; 3 when the program ended before BYTES bytes, 4 when it
// did not end within a minute of Ctrl-C.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "TestProgram.h"

using namespace ztw;

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 5) {
        std::printf("usage: send-ctrl-c.exe PIPE BYTES TRACE PROGRAM [ARGS...]\n");
        return 2;
    }
    const long long bytes = std::wcstoll(argv[2], nullptr, 10);
    std::wstring commandLine = CommandLineFrom(argv, 4, argc);
    const HANDLE pipe = CreateNamedPipeW(argv[1], PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 4096, 0,
                                         nullptr);
    const HANDLE trace = CreateFileW(argv[3], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (pipe == INVALID_HANDLE_VALUE || trace == INVALID_HANDLE_VALUE) {
        std::printf("cannot make the pipe or the trace file (error %lu)\n", GetLastError());
        return 2;
    }

    // Ctrl-C goes to every program on a console: Wine with its outputs in
    // files has none, so this program makes one, which the child shares.
    // Making it sets the standard handles to it: the child gets the ones
    // this program was given.
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE),
                 err = GetStdHandle(STD_ERROR_HANDLE);
    if (!GetConsoleWindow()) {
        FreeConsole();
        if (!AllocConsole())
            std::printf("no console could be made (error %lu)\n", GetLastError());
    }
    PROCESS_INFORMATION child{};
    if (!StartWithStreams(commandLine, in, out, err, child)) {
        std::printf("cannot start the program (error %lu)\n", GetLastError());
        return 2;
    }
    // This program lets its own Ctrl-C pass (set after the start: the child
    // would inherit it).
    SetConsoleCtrlHandler(nullptr, TRUE);

    // The program opens the pipe for its trace; a program that ends first
    // never does, and a write to the pipe from here lets the wait go.
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
        std::printf("the program never opened its trace (error %lu)\n", GetLastError());
        return 3;
    }
    long long got = 0;
    if (!ReadTrace(pipe, trace, got, bytes)) {
        std::printf("the program ended before its trace reached %lld bytes\n", bytes);
        return 3;
    }
    if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        std::printf("Ctrl-C could not be sent (error %lu)\n", GetLastError());
        TerminateProcess(child.hProcess, 4);
        return 4;
    }
    std::printf("Ctrl-C sent at %lld bytes of trace\n", got);
    std::fflush(stdout);
    ReadTrace(pipe, trace, got, 0);
    CloseHandle(trace);
    if (WaitForSingleObject(child.hProcess, 60000) != WAIT_OBJECT_0) {
        std::printf("the program did not end within a minute of Ctrl-C\n");
        TerminateProcess(child.hProcess, 4);
        return 4;
    }
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    return static_cast<int>(status);
}
