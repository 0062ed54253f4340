#include "platform/SafeWrite.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "base/Errors.h"
#include "platform/SafeWriteWays.h"
#include "platform/ReplaceFile_posix.h"

namespace zandor {

namespace {

struct Target {
    Way way = Way::Create;
    std::string path;   // the name to write, symbolic links followed
    struct stat st {};  // of an existing target
};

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
        // The file is made beside and renamed into place: a folder that
        // takes no new file (read-only, immutable) shows it only when tried.
        const std::string probe = (dir == "/" ? "" : dir) + "/.zandor-probe-" + std::to_string(static_cast<long>(getpid()));
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return CreateError(path, "The directory " + dir + " cannot be written: " + std::strerror(errno));
        if (fd >= 0) {
            close(fd);
            unlink(probe.c_str());
        }
        return "";
    }
    if (access(t.path.c_str(), W_OK) != 0)
        return WriteError(path, std::strerror(errno));
    if (S_ISREG(t.st.st_mode) && (t.st.st_mode & S_IWUSR) == 0)
        return WriteError(path, "The file is read-only");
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
    if (const int err = WriteAndClose(fd, data, regular); err != 0)
        throw FileError(WriteError(path, std::strerror(err)));
}

void WriteInPlace(const std::string& path, const Target& t, std::string_view data)
{
    const int fd = open(t.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        throw FileError(WriteError(path, std::strerror(errno)));
    if (const int err = WriteAndClose(fd, data, true); err != 0)
        throw FileError(WriteError(path, std::strerror(err)));
}

// Writes beside the target and renames over it. Returns false (nothing
// changed) when the target should be written in place instead.
bool WriteBesideAndRename(const std::string& path, const Target& t, std::string_view data)
{
    const bool replacing = t.way == Way::Replace;
    const Replaced r = ReplaceFile(t.path, data, replacing ? &t.st : nullptr);
    switch (r.failed) {
    case Replaced::Done:
        return true;
    case Replaced::Create:
        // The file can be written but its directory takes no new file.
        if (replacing && (r.error == EACCES || r.error == EPERM || r.error == EROFS))
            return false;
        throw FileError(CreateError(path, std::strerror(r.error)));
    case Replaced::Keep:
        return false;
    case Replaced::Write:
        throw FileError(WriteError(path, std::strerror(r.error)));
    case Replaced::Rename:
        throw FileError(CreateError(path, std::strerror(r.error)));
    }
    return false;
}

} // namespace

bool ReplaceFileWith(const std::string& path, std::string_view data, std::string* reason)
{
    const Replaced r = ReplaceFile(path, data);
    if (r.failed == Replaced::Done)
        return true;
    *reason = std::strerror(r.error);
    return false;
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

std::string KeepBeside(const std::string& path, std::string_view suffix, std::string_view data, std::string* reason)
{
    const char* tmp = std::getenv("TMPDIR");
    const size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // Beside a device or a pipe is no place for a file.
    struct stat st {};
    const bool device = stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    std::vector<std::string> nearby;
    if (!device)
        nearby.push_back(path);
    nearby.push_back(std::string(tmp && *tmp ? tmp : "/tmp") + "/" + base);
    *reason = std::strerror(ENOENT);
    for (const std::string& stem : nearby) {
        for (int n = 1; n < 100; ++n) {
            const std::string name = stem + std::string(suffix) + (n > 1 ? "-" + std::to_string(n) : "");
            const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0) {
                *reason = name + ": " + std::strerror(errno);
                break;
            }
            if (const int err = WriteAndClose(fd, data, true); err != 0) {
                unlink(name.c_str());
                *reason = name + ": " + std::strerror(err);
                break;
            }
            return name;
        }
    }
    return "";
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
