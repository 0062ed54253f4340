#include "platform/Files.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <shellapi.h>
#include <sys/stat.h>

#include "platform/WideText.h"

namespace zandor {

std::FILE* OpenFile(const std::string& path, const char* mode)
{
    std::string binary = mode;
    if (binary.find('b') == std::string::npos)
        binary += 'b';
    return _wfopen(Wide(path).c_str(), Wide(binary).c_str());
}

int OpenForReading(const std::string& path)
{
    return _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int CreateForWriting(const std::string& path)
{
    return _wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}

std::string MakeScratchFolder(const std::string& base, const std::string& prefix)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 pick(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = base + "\\" + prefix;
        for (int i = 0; i < 6; ++i)
            name += letters[pick() % (sizeof letters - 1)];
        if (CreateDirectoryW(Wide(name).c_str(), nullptr))
            return name;
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            errno = EACCES;
            return "";
        }
    }
    errno = EEXIST;
    return "";
}

bool FolderTakesFiles(const std::string& dir)
{
    // Windows keeps the rights in access lists: a file made and removed
    // again is the only sure test.
    const std::string probe = dir + "\\.zandor-probe-" + std::to_string(ProcessNumber());
    const HANDLE h = CreateFileW(Wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        errno = e == ERROR_PATH_NOT_FOUND || e == ERROR_FILE_NOT_FOUND ? ENOENT
                : e == ERROR_FILE_EXISTS                                ? 0
                                                                        : EACCES;
        return errno == 0;
    }
    CloseHandle(h);
    return true;
}

std::vector<std::string> ProgramArguments(int, char**)
{
    // The narrow argv of the C runtime is in the system's code page: names
    // outside it arrive as question marks. The wide command line has them all.
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return args;
}

void SetUpConsole()
{
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
}

long ProcessNumber()
{
    return static_cast<long>(GetCurrentProcessId());
}

} // namespace zandor
