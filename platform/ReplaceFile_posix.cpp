#include "platform/ReplaceFile_posix.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zandor {

namespace {

// Writes all of `data`; SIGPIPE is held back while writing and a pending
// one taken away, so that a reader that went away gives EPIPE.
bool WriteAll(int fd, std::string_view data)
{
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    bool ok = true;
    bool broken = false;
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            broken = n < 0 && errno == EPIPE;
            if (n == 0)
                errno = EIO;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    const int err = errno;
    if (broken && !sigismember(&old, SIGPIPE)) {
        const timespec now{};
        while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    return ok;
}

std::string BesideName(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    const std::string dir = DirOf(target);
    const std::string name = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    return (dir == "/" ? "" : dir) + "/." + name + ".zandor-" + std::to_string(static_cast<long>(getpid())) + "-"
           + std::to_string(counter++);
}

} // namespace

int WriteAndClose(int fd, std::string_view data, bool sync)
{
    const bool written = WriteAll(fd, data) && (!sync || fsync(fd) == 0);
    const int err = errno;
    const bool closed = close(fd) == 0;
    if (!written)
        return err ? err : EIO;
    if (!closed)
        return errno;
    return 0;
}

std::string DirOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

Replaced ReplaceFile(const std::string& target, std::string_view data, const struct stat* keep)
{
    const std::string tmp = BesideName(target);
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keep ? 0600 : 0666);
    if (fd < 0)
        return {Replaced::Create, errno, tmp};
    if (keep) {
        const bool keptOwner = (keep->st_uid == geteuid() && keep->st_gid == getegid())
                               || fchown(fd, keep->st_uid, keep->st_gid) == 0;
        if (!keptOwner || fchmod(fd, keep->st_mode & 07777) != 0) {
            const int err = errno;
            close(fd);
            unlink(tmp.c_str());
            return {Replaced::Keep, err, tmp};
        }
    }
    if (const int err = WriteAndClose(fd, data, true); err != 0) {
        unlink(tmp.c_str());
        return {Replaced::Write, err, tmp};
    }
    if (rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        unlink(tmp.c_str());
        return {Replaced::Rename, err, tmp};
    }
    // The new name is lasting only once the folder is synced too.
    const int dirFd = open(DirOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return {};
}

} // namespace zandor
