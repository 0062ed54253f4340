// send-ctrl-c.exe TRACE BYTES PROGRAM [ARGS...]: starts PROGRAM on a
// console of its own, waits until its trace file TRACE has grown to BYTES
// (the program is then in the middle of its work), presses Ctrl-C on the
// console (a CTRL_C_EVENT to every program on it) and ends with the
// program's exit status. Says on standard output what it did; 3 when the
// program ended before the sign, 4 when it did not end within a minute of
// Ctrl-C.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring Quoted(const wchar_t* arg)
{
    std::wstring out = L"\"";
    for (const wchar_t* p = arg; *p; ++p) {
        if (*p == L'"')
            out += L'\\';
        out += *p;
    }
    return out + L"\"";
}

long long SizeOf(const wchar_t* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 4) {
        std::printf("usage: send-ctrl-c.exe TRACE BYTES PROGRAM [ARGS...]\n");
        return 2;
    }
    const wchar_t* trace = argv[1];
    const long long bytes = std::wcstoll(argv[2], nullptr, 10);
    std::wstring commandLine = Quoted(argv[3]);
    for (int i = 4; i < argc; ++i)
        commandLine += L" " + Quoted(argv[i]);

    // Ctrl-C goes to every program on a console: without one (Wine with its
    // outputs in files) this program makes one, which the child shares.
    // Making a console sets the standard handles to it: the child gets the
    // ones this program was given.
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE),
                 err = GetStdHandle(STD_ERROR_HANDLE);
    if (!GetConsoleWindow()) {
        FreeConsole();
        if (!AllocConsole())
            std::printf("no console could be made (error %lu)\n", GetLastError());
    }
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in;
    start.hStdOutput = out;
    start.hStdError = err;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child)) {
        std::fprintf(stderr, "cannot start the program (error %lu)\n", GetLastError());
        return 2;
    }
    // This program lets its own Ctrl-C pass (set after the start: the child
    // would inherit it).
    SetConsoleCtrlHandler(nullptr, TRUE);

    const ULONGLONG deadline = GetTickCount64() + 60000;
    while (SizeOf(trace) < bytes) {
        if (WaitForSingleObject(child.hProcess, 5) == WAIT_OBJECT_0) {
            std::printf("the program ended before its trace reached %lld bytes\n", bytes);
            return 3;
        }
        if (GetTickCount64() > deadline) {
            std::printf("the trace did not grow to %lld bytes within a minute\n", bytes);
            TerminateProcess(child.hProcess, 4);
            return 4;
        }
    }
    if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        std::printf("Ctrl-C could not be sent (error %lu)\n", GetLastError());
        TerminateProcess(child.hProcess, 4);
        return 4;
    }
    std::printf("Ctrl-C sent at %lld bytes of trace\n", SizeOf(trace));
    std::fflush(stdout);
    if (WaitForSingleObject(child.hProcess, 60000) != WAIT_OBJECT_0) {
        std::printf("the program did not end within a minute of Ctrl-C\n");
        TerminateProcess(child.hProcess, 4);
        return 4;
    }
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    return static_cast<int>(status);
}
