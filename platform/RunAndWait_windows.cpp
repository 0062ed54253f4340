#include "platform/RunAndWait.h"

#include <windows.h>

#include <algorithm>

#include "platform/WideText.h"

namespace zandor {

namespace {

// One argument as the C runtime of the started program splits it again:
// quotes around it, backslashes doubled before a quote.
std::wstring Quoted(const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

bool Absolute(const std::string& p)
{
    return (p.size() > 2 && p[1] == ':' && (p[2] == '\\' || p[2] == '/')) || p.rfind("\\\\", 0) == 0
           || p.rfind("//", 0) == 0;
}

} // namespace

bool RunAndWait(const std::string& program, const std::vector<std::string>& args,
                const std::string& workingDir, const std::string& errorFile)
{
    const std::string path = Absolute(program) ? program : workingDir + "/" + program;
    std::wstring commandLine = Quoted(Wide(program));
    for (const auto& a : args)
        commandLine += L" " + Quoted(Wide(a));

    STARTUPINFOW start{};
    start.cb = sizeof start;
    HANDLE nul = INVALID_HANDLE_VALUE;
    HANDLE err = INVALID_HANDLE_VALUE;
    if (!errorFile.empty()) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
        err = CreateFileW(Wide(errorFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (nul == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
            if (nul != INVALID_HANDLE_VALUE)
                CloseHandle(nul);
            if (err != INVALID_HANDLE_VALUE)
                CloseHandle(err);
            return false;
        }
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        start.hStdOutput = nul;
        start.hStdError = err;
    }
    PROCESS_INFORMATION child{};
    const BOOL started = CreateProcessW(Wide(path).c_str(), commandLine.data(), nullptr, nullptr, !errorFile.empty(), 0,
                                        nullptr, Wide(workingDir).c_str(), &start, &child);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    if (err != INVALID_HANDLE_VALUE)
        CloseHandle(err);
    if (!started)
        return false;
    WaitForSingleObject(child.hProcess, INFINITE);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return true;
}

std::string ExecutableDir()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return "./";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::string dir = Utf8(path);
    std::replace(dir.begin(), dir.end(), '\\', '/');
    const size_t slash = dir.rfind('/');
    return slash == std::string::npos ? "./" : dir.substr(0, slash + 1);
}

} // namespace zandor
