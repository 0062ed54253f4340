#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

namespace zandor {

std::FILE* OpenFile(const std::string& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

int OpenForReading(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int CreateForWriting(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

std::string MakeScratchFolder(const std::string& base, const std::string& prefix)
{
    std::string pattern = base + "/" + prefix + "XXXXXX";
    if (!mkdtemp(pattern.data()))
        return "";
    return pattern;
}

bool FolderTakesFiles(const std::string& dir)
{
    return access(dir.c_str(), W_OK | X_OK) == 0;
}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void SetUpConsole()
{
}

long ProcessNumber()
{
    return static_cast<long>(getpid());
}

} // namespace zandor
