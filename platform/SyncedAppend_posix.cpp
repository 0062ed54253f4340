/*
 * Appends bytes to a file and forces them to disk, and reports a file's length. AppendSynced runs
 * stat before open, because O_CREAT hides whether the file was there, and a new file alone needs
 * its folder synced as well.
 */
#include "platform/SyncedAppend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ReplaceFile_posix.h"

namespace zandor {

std::string AppendSynced(const std::string& path, std::string_view data)
{
    struct stat before {};
    const bool existed = ::stat(path.c_str(), &before) == 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::strerror(errno);
    // The error arrives as a return value here, not through errno.
    if (const int error = WriteAndClose(fd, data, true); error != 0)
        return std::strerror(error);
    if (!existed) {
        // A new file's name is on the disk only once its folder is synced.
        const int dir = ::open(DirOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return std::strerror(errno);
        // errno is kept before close, which may overwrite it.
        const int synced = ::fsync(dir) == 0 ? 0 : errno;
        ::close(dir);
        // EINVAL means this file system cannot sync a folder, which is no failure of the append.
        if (synced != 0 && synced != EINVAL)
            return std::strerror(synced);
    }
    return "";
}

long long FileLength(const std::string& path, std::string* reason)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return static_cast<long long>(st.st_size);
    if (errno == ENOENT)
        return 0;
    *reason = std::strerror(errno);
    return -1;
}

} // namespace zandor
