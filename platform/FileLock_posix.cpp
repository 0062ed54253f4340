#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zandor {

FileLock::~FileLock()
{
    if (handle_ < 0)
        return;
    // Removed while still held: a program waiting on this lock file finds
    // it gone and takes a new one.
    unlink(path_.c_str());
    close(static_cast<int>(handle_));
}

std::optional<Failure> FileLock::acquire(const std::string& guarded)
{
    const std::string lockPath = guarded + ".lock";
    const auto refused = [&](FailureKind kind, int err) {
        return Failure{.kind = kind, .path = guarded, .systemError = err, .otherPath = lockPath};
    };
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return refused(FailureKind::FileLockImpossible, errno);
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            char buf[32] = {};
            const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
            close(fd);
            std::string holder = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == '\0'))
                holder.pop_back();
            if (err != EWOULDBLOCK)
                return refused(FailureKind::FileLockFailed, err);
            Failure busy = refused(FailureKind::FileInUse, 0);
            busy.found = holder;
            return busy;
        }
        // The holder before us may have removed the file between our open
        // and our lock: then this lock guards nothing, take the new file.
        struct stat held {}, named {};
        if (fstat(fd, &held) != 0 || stat(lockPath.c_str(), &named) != 0 || held.st_ino != named.st_ino
            || held.st_dev != named.st_dev) {
            close(fd);
            continue;
        }
        const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
        if (ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) < 0) {
            // The process number only makes the message nicer.
        }
        handle_ = fd;
        path_ = lockPath;
        return std::nullopt;
    }
    Failure changing = refused(FailureKind::FileLockFailed, 0);
    changing.detail = "the lock file keeps changing";
    return changing;
}

} // namespace zandor
