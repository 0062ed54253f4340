#include "platform/SafeWrite.h"

#include <cerrno>
#include <cstdlib>
#include <vector>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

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

// Follows symbolic links to what will be written. Returns nullopt or the refusal.
std::optional<Failure> Resolve(const std::string& path, Target& t)
{
    std::string cur = path;
    for (int hops = 0;; ++hops) {
        struct stat ls {};
        if (lstat(cur.c_str(), &ls) != 0) {
            if (errno == ENOENT) {
                t = Target{Way::Create, cur, {}};
                return std::nullopt;
            }
            return CreateFailure(path, errno);
        }
        if (S_ISLNK(ls.st_mode)) {
            if (hops >= 40)
                return CreateFailure(path, ELOOP);
            if (InProc(cur)) {
                struct stat st {};
                if (stat(cur.c_str(), &st) != 0)
                    return WriteFailure(path, errno);
                if (S_ISDIR(st.st_mode))
                    return FileFailure(FailureKind::FileIsFolder, path);
                t = Target{Way::Direct, cur, st};
                return std::nullopt;
            }
            std::string link(static_cast<size_t>(ls.st_size > 0 ? ls.st_size : 4096) + 1, '\0');
            const ssize_t n = readlink(cur.c_str(), link.data(), link.size());
            if (n < 0 || static_cast<size_t>(n) >= link.size())
                return CreateFailure(path, n < 0 ? errno : ENAMETOOLONG);
            link.resize(static_cast<size_t>(n));
            cur = link.front() == '/' ? link : DirOf(cur) + "/" + link;
            continue;
        }
        if (S_ISDIR(ls.st_mode))
            return FileFailure(FailureKind::FileIsFolder, path);
        if (S_ISREG(ls.st_mode)) {
            t = Target{Way::Replace, cur, ls};
            return std::nullopt;
        }
        if (S_ISFIFO(ls.st_mode) || S_ISCHR(ls.st_mode)) {
            t = Target{Way::Direct, cur, ls};
            return std::nullopt;
        }
        return FileFailure(FailureKind::FileNotWritableKind, path);
    }
}

// A regular file its owner may not write is left alone, also by root.
std::optional<Failure> PermissionRefusal(const std::string& path, const Target& t)
{
    if (t.way == Way::Create) {
        const std::string dir = DirOf(t.path);
        if (access(dir.c_str(), W_OK) != 0)
            return FolderFailure(path, dir, errno);
        // The file is made beside and renamed into place: a folder that
        // takes no new file (read-only, immutable) shows it only when tried.
        const std::string probe = (dir == "/" ? "" : dir) + "/.zandor-probe-" + std::to_string(static_cast<long>(getpid()));
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return FolderFailure(path, dir, errno);
        if (fd >= 0) {
            close(fd);
            unlink(probe.c_str());
        }
        return std::nullopt;
    }
    if (access(t.path.c_str(), W_OK) != 0)
        return WriteFailure(path, errno);
    if (S_ISREG(t.st.st_mode) && (t.st.st_mode & S_IWUSR) == 0)
        return FileFailure(FailureKind::FileReadOnly, path);
    return std::nullopt;
}

void WriteDirect(const std::string& path, const Target& t, std::string_view data)
{
    // Opening a pipe without a reader for writing would wait for ever.
    const bool regular = S_ISREG(t.st.st_mode);
    const int fd = open(t.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | (regular ? O_TRUNC : 0));
    if (fd < 0) {
        if (errno == ENXIO && S_ISFIFO(t.st.st_mode))
            throw FailureError(FileFailure(FailureKind::PipeWithoutReader, path));
        throw FailureError(WriteFailure(path, errno));
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (const int err = WriteAndClose(fd, data, regular); err != 0)
        throw FailureError(WriteFailure(path, err));
}

void WriteInPlace(const std::string& path, const Target& t, std::string_view data)
{
    const int fd = open(t.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        throw FailureError(WriteFailure(path, errno));
    if (const int err = WriteAndClose(fd, data, true); err != 0)
        throw FailureError(WriteFailure(path, err));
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
        throw FailureError(CreateFailure(path, r.error));
    case Replaced::Keep:
        return false;
    case Replaced::Write:
        throw FailureError(WriteFailure(path, r.error));
    case Replaced::Rename:
        throw FailureError(CreateFailure(path, r.error));
    }
    return false;
}

} // namespace

std::optional<Failure> ReplaceFileWith(const std::string& path, std::string_view data)
{
    const Replaced r = ReplaceFile(path, data);
    if (r.failed == Replaced::Done)
        return std::nullopt;
    return Failure{.kind = FailureKind::FileUnreplaceable, .path = path, .systemError = r.error,
                   .otherPath = r.beside};
}

std::optional<Failure> UserFileRefusal(const std::string& path)
{
    if (path.empty())
        return CreateFailure(path, ENOENT);
    Target t;
    if (std::optional<Failure> refusal = Resolve(path, t))
        return refusal;
    return PermissionRefusal(path, t);
}

KeptCopy KeepBeside(const std::string& path, std::string_view suffix, std::string_view data)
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
    Failure lost = FileFailure(FailureKind::ReadOutLost, path, ENOENT);
    for (const std::string& stem : nearby) {
        for (int n = 1; n < 100; ++n) {
            const std::string name = stem + std::string(suffix) + (n > 1 ? "-" + std::to_string(n) : "");
            const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0) {
                lost.otherPath = name;
                lost.systemError = errno;
                break;
            }
            if (const int err = WriteAndClose(fd, data, true); err != 0) {
                unlink(name.c_str());
                lost.otherPath = name;
                lost.systemError = err;
                break;
            }
            return {name, std::nullopt};
        }
    }
    return {"", lost};
}

void WriteUserFile(const std::string& path, std::string_view data)
{
    if (path.empty())
        throw FailureError(CreateFailure(path, ENOENT));
    Target t;
    if (std::optional<Failure> refusal = Resolve(path, t))
        throw FailureError(std::move(*refusal));
    if (t.way != Way::Create)
        if (std::optional<Failure> refusal = PermissionRefusal(path, t))
            throw FailureError(std::move(*refusal));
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
