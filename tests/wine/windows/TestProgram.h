#pragma once
// What the Windows test programs beside zandor-cli.exe share: the command
// line of the program they start, their report on standard output, the
// trace they read from a named pipe, and the screen of a console.
#include <windows.h>

#include <string>

namespace ztw {

// Starts `commandLine` with its standard streams on the given handles
// (inherited); false when it cannot start (GetLastError says why).
inline bool StartWithStreams(std::wstring commandLine, HANDLE in, HANDLE out, HANDLE err, PROCESS_INFORMATION& child)
{
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in;
    start.hStdOutput = out;
    start.hStdError = err;
    child = PROCESS_INFORMATION{};
    return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child) != 0;
}

// One argument as CreateProcessW's command line takes it.
inline std::wstring Quoted(const wchar_t* arg)
{
    std::wstring out = L"\"";
    for (const wchar_t* p = arg; *p; ++p) {
        if (*p == L'"')
            out += L'\\';
        out += *p;
    }
    return out + L"\"";
}

// The command line of the program argv[first] with its arguments after it.
inline std::wstring CommandLineFrom(wchar_t** argv, int first, int argc)
{
    std::wstring line = Quoted(argv[first]);
    for (int i = first + 1; i < argc; ++i)
        line += L" " + Quoted(argv[i]);
    return line;
}

inline void Say(HANDLE to, const std::string& text)
{
    DWORD written = 0;
    WriteFile(to, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Reads what the pipe has, up to `limit` bytes more (all when 0), into
// `out` unless it is null; false at the end of the trace or when the
// program ended without one.
inline bool ReadTrace(HANDLE pipe, HANDLE out, long long& got, long long limit)
{
    char buf[4096];
    while (limit == 0 || got < limit) {
        DWORD want = sizeof buf;
        if (limit && limit - got < static_cast<long long>(want))
            want = static_cast<DWORD>(limit - got);
        DWORD n = 0;
        if (!ReadFile(pipe, buf, want, &n, nullptr) || n == 0)
            return false;
        if (out) {
            DWORD written = 0;
            WriteFile(out, buf, n, &written, nullptr);
        }
        got += n;
    }
    return true;
}

// The screen of a console, one "line <text>" row for each line up to the
// cursor, trailing blanks cut, as a user would read it.
inline std::string ScreenLines(HANDLE screen, const CONSOLE_SCREEN_BUFFER_INFO& info)
{
    std::string text;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        std::wstring line(static_cast<size_t>(info.dwSize.X), L' ');
        DWORD got = 0;
        ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(line.size()), COORD{0, y}, &got);
        line.resize(got);
        while (!line.empty() && line.back() == L' ')
            line.pop_back();
        std::string narrow;
        for (wchar_t c : line)
            narrow += c < 0x80 ? static_cast<char>(c) : '?';
        text += "line " + narrow + "\n";
    }
    return text;
}

} // namespace ztw
