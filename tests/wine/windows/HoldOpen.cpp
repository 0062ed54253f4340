// hold-open.exe FILE PIPE BYTES PROGRAM [ARGS...]: holds FILE open for
// reading and writing, sharing reading and writing but not deletion (as
// many editors hold the file they show), while PROGRAM runs. With PIPE "-"
// the file is held from before PROGRAM starts; otherwise PIPE
// (\\.\pipe\NAME) is the program's --trace, and the file is taken hold of
// once BYTES bytes of the trace have come, in the middle of its work. Ends
// with the program's exit status once it has ended and the file is let go;
// 3 when the program ended before BYTES bytes, 4 when it did not end within
// a minute, 5 when FILE could not be held.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "TestProgram.h"

using namespace ztw;

namespace {

HANDLE Hold(const wchar_t* file)
{
    return CreateFileW(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 5) {
        std::printf("usage: hold-open.exe FILE PIPE BYTES PROGRAM [ARGS...]\n");
        return 2;
    }
    const bool fromStart = std::wcscmp(argv[2], L"-") == 0;
    const long long bytes = std::wcstoll(argv[3], nullptr, 10);
    std::wstring commandLine = CommandLineFrom(argv, 4, argc);

    HANDLE held = INVALID_HANDLE_VALUE;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    if (fromStart) {
        held = Hold(argv[1]);
        if (held == INVALID_HANDLE_VALUE) {
            std::printf("cannot hold the file (error %lu)\n", GetLastError());
            return 5;
        }
    } else {
        pipe = CreateNamedPipeW(argv[2], PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 4096, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) {
            std::printf("cannot make the pipe (error %lu)\n", GetLastError());
            return 2;
        }
    }
    PROCESS_INFORMATION child{};
    if (!StartWithStreams(commandLine, GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE), GetStdHandle(STD_ERROR_HANDLE), child)) {
        std::printf("cannot start the program (error %lu)\n", GetLastError());
        return 2;
    }
    if (!fromStart) {
        if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
            std::printf("the program never opened its trace (error %lu)\n", GetLastError());
            return 3;
        }
        long long got = 0;
        if (!ReadTrace(pipe, nullptr, got, bytes)) {
            std::printf("the program ended before its trace reached %lld bytes\n", bytes);
            return 3;
        }
        held = Hold(argv[1]);
        if (held == INVALID_HANDLE_VALUE) {
            std::printf("cannot hold the file (error %lu)\n", GetLastError());
            TerminateProcess(child.hProcess, 5);
            return 5;
        }
        std::printf("file held from %lld bytes of trace on\n", got);
        std::fflush(stdout);
        ReadTrace(pipe, nullptr, got, 0);
    }
    if (WaitForSingleObject(child.hProcess, 60000) != WAIT_OBJECT_0) {
        std::printf("the program did not end within a minute\n");
        TerminateProcess(child.hProcess, 4);
        return 4;
    }
    CloseHandle(held);
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    return static_cast<int>(status);
}
