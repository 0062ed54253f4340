#include "platform/SafeWrite.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "image/Errors.h"

namespace zandor {

namespace {

enum class Way {
    Create,    // nothing there yet: a new file, created beside and renamed into place
    Replace,   // a regular file: replaced atomically (or written in place, see below)
    Direct,    // a pipe, a character device or a descriptor: opened and written
};

struct Target {
    Way way = Way::Create;
    std::string path;   // the name to write, symbolic links followed
    struct stat st {};  // of an existing target
};

std::string CreateError(const std::string& path, const std::string& reason)
{
    return "Cannot create file \"" + path + "\". " + reason;
}

std::string WriteError(const std::string& path, const std::string& reason)
{
    return "Cannot write file \"" + path + "\". " + reason;
}

std::string DirOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The entries of /proc/self/fd (and /dev/stdout, /dev/fd/N, which lead
// there) are links to whatever a descriptor holds, often no path at all
// ("pipe:[1234]"): such a target is written through the link itself.
bool InProc(const std::string& link)
{
    struct statfs fs {};
    return statfs(DirOf(link).c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// Follows symbolic links to what will be written. Returns "" or the refusal.
std::string Resolve(const std::string& path, Target& t)
{
    std::string cur = path;
    for (int hops = 0;; ++hops) {
        struct stat ls {};
        if (lstat(cur.c_str(), &ls) != 0) {
            if (errno == ENOENT) {
                t = Target{Way::Create, cur, {}};
                return "";
            }
            return CreateError(path, std::strerror(errno));
        }
        if (S_ISLNK(ls.st_mode)) {
            if (hops >= 40)
                return CreateError(path, std::strerror(ELOOP));
            if (InProc(cur)) {
                struct stat st {};
                if (stat(cur.c_str(), &st) != 0)
                    return WriteError(path, std::strerror(errno));
                if (S_ISDIR(st.st_mode))
                    return CreateError(path, std::strerror(EISDIR));
                t = Target{Way::Direct, cur, st};
                return "";
            }
            std::string link(static_cast<size_t>(ls.st_size > 0 ? ls.st_size : 4096) + 1, '\0');
            const ssize_t n = readlink(cur.c_str(), link.data(), link.size());
            if (n < 0 || static_cast<size_t>(n) >= link.size())
                return CreateError(path, std::strerror(n < 0 ? errno : ENAMETOOLONG));
            link.resize(static_cast<size_t>(n));
            cur = link.front() == '/' ? link : DirOf(cur) + "/" + link;
            continue;
        }
        if (S_ISDIR(ls.st_mode))
            return CreateError(path, std::strerror(EISDIR));
        if (S_ISREG(ls.st_mode)) {
            t = Target{Way::Replace, cur, ls};
            return "";
        }
        if (S_ISFIFO(ls.st_mode) || S_ISCHR(ls.st_mode)) {
            t = Target{Way::Direct, cur, ls};
            return "";
        }
        return WriteError(path, "Not a regular file, pipe or character device");
    }
}

// A regular file its owner may not write is left alone, also by root.
std::string PermissionRefusal(const std::string& path, const Target& t)
{
    if (t.way == Way::Create) {
        const std::string dir = DirOf(t.path);
        if (access(dir.c_str(), W_OK) != 0)
            return CreateError(path, "The directory " + dir + " cannot be written: " + std::strerror(errno));
        return "";
    }
    if (access(t.path.c_str(), W_OK) != 0)
        return WriteError(path, std::strerror(errno));
    if (S_ISREG(t.st.st_mode) && (t.st.st_mode & S_IWUSR) == 0)
        return WriteError(path, "The file is read-only");
    return "";
}

// Writes all of `data` to `fd`. A reader that went away is an ordinary
// write error (EPIPE), not the end of the program: SIGPIPE is held back
// while writing and a pending one taken away.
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

// Opens, writes and closes; a regular file is synced before it counts as
// written. Returns "" or the reason.
std::string WriteToOpened(int fd, std::string_view data, bool sync)
{
    const bool written = WriteAll(fd, data) && (!sync || fsync(fd) == 0);
    const int err = errno;
    const bool closed = close(fd) == 0;
    if (!written)
        return std::strerror(err ? err : EIO);
    if (!closed)
        return std::strerror(errno);
    return "";
}

void WriteDirect(const std::string& path, const Target& t, std::string_view data)
{
    // Opening a pipe without a reader for writing would wait for ever.
    const bool regular = S_ISREG(t.st.st_mode);
    const int fd = open(t.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | (regular ? O_TRUNC : 0));
    if (fd < 0) {
        if (errno == ENXIO && S_ISFIFO(t.st.st_mode))
            throw FileError(WriteError(path, "No program reads from the pipe"));
        throw FileError(WriteError(path, std::strerror(errno)));
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (const std::string reason = WriteToOpened(fd, data, regular); !reason.empty())
        throw FileError(WriteError(path, reason));
}

void WriteInPlace(const std::string& path, const Target& t, std::string_view data)
{
    const int fd = open(t.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        throw FileError(WriteError(path, std::strerror(errno)));
    if (const std::string reason = WriteToOpened(fd, data, true); !reason.empty())
        throw FileError(WriteError(path, reason));
}

std::string BesideName(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    const std::string dir = DirOf(target);
    const std::string name = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    return (dir == "/" ? "" : dir) + "/." + name + ".zandor-" + std::to_string(static_cast<long>(getpid())) + "-"
           + std::to_string(counter++);
}

// Writes beside the target and renames over it. Returns false (nothing
// changed) when the target should be written in place instead.
bool WriteBesideAndRename(const std::string& path, const Target& t, std::string_view data)
{
    const bool replacing = t.way == Way::Replace;
    const std::string tmp = BesideName(t.path);
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
    if (fd < 0) {
        // The file can be written but its directory takes no new file.
        if (replacing && (errno == EACCES || errno == EPERM || errno == EROFS))
            return false;
        throw FileError(CreateError(path, std::strerror(errno)));
    }
    if (replacing) {
        const bool keptOwner = (t.st.st_uid == geteuid() && t.st.st_gid == getegid())
                               || fchown(fd, t.st.st_uid, t.st.st_gid) == 0;
        if (!keptOwner || fchmod(fd, t.st.st_mode & 07777) != 0) {
            close(fd);
            unlink(tmp.c_str());
            return false;
        }
    }
    if (const std::string reason = WriteToOpened(fd, data, true); !reason.empty()) {
        unlink(tmp.c_str());
        throw FileError(WriteError(path, reason));
    }
    if (rename(tmp.c_str(), t.path.c_str()) != 0) {
        const int err = errno;
        unlink(tmp.c_str());
        throw FileError(CreateError(path, std::strerror(err)));
    }
    // The new name is lasting only once the directory is synced too.
    const int dirFd = open(DirOf(t.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

} // namespace

bool ReplaceFileWith(const std::string& path, std::string_view data, std::string* reason)
{
    const std::string tmp = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    if (std::string why = WriteToOpened(fd, data, true); !why.empty()) {
        *reason = why;
        unlink(tmp.c_str());
        return false;
    }
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        *reason = std::strerror(errno);
        unlink(tmp.c_str());
        return false;
    }
    const int dirFd = open(DirOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

std::string UserFileRefusal(const std::string& path)
{
    if (path.empty())
        return CreateError(path, std::strerror(ENOENT));
    Target t;
    if (std::string refusal = Resolve(path, t); !refusal.empty())
        return refusal;
    return PermissionRefusal(path, t);
}

void WriteUserFile(const std::string& path, std::string_view data)
{
    if (path.empty())
        throw FileError(CreateError(path, std::strerror(ENOENT)));
    Target t;
    if (std::string refusal = Resolve(path, t); !refusal.empty())
        throw FileError(refusal);
    if (t.way != Way::Create)
        if (std::string refusal = PermissionRefusal(path, t); !refusal.empty())
            throw FileError(refusal);
    switch (t.way) {
    case Way::Direct:
        WriteDirect(path, t, data);
        return;
    case Way::Replace:
        // A file with more than one name keeps them all only when written in place.
        if (t.st.st_nlink > 1 || !WriteBesideAndRename(path, t, data))
            WriteInPlace(path, t, data);
        return;
    case Way::Create:
        WriteBesideAndRename(path, t, data);
        return;
    }
}

} // namespace zandor
