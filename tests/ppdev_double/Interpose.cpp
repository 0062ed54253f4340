// The C library calls the double stands in for, loaded with LD_PRELOAD
// ahead of the C library. Paths of the kernel's parallel port view go to the
// double's tree; file descriptors of /dev/parport0 take ppdev's ioctls; I/O
// port permissions are refused as for an ordinary user; with the virtual
// clock the monotonic clock and sleeps are the board's. Everything else
// goes on to the C library unchanged.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <mutex>
#include <stdarg.h>
#include <cerrno>
#include <atomic>
#include <poll.h>
#include <signal.h>

#include "FakeSystem.h"
#include "ParportModel.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using ppdouble::ParportModel;
using ppdouble::Redirect;

std::recursive_mutex& Lock()
{
    static auto* m = new std::recursive_mutex;   // never destroyed: calls come in until the very end
    return *m;
}

// Made as the library is loaded, before any call can need them.
__attribute__((constructor)) void MakeAtLoad()
{
    Lock();
    ParportModel::instance();
}

std::atomic<int> portHandles{0};

// The clock is the board's while the model lives (not before the double's
// folder is known, not after the model is gone at exit).
bool Virtual()
{
    return ppdouble::Ready() && ppdouble::Active() && ppdouble::TheConfig().virtualClock && ParportModel::alive();
}

template <class F>
F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

#define REAL(name, type) static const auto real_##name = Next<type>(#name)

bool TakesMode(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// Opens `path` with `opener` after redirection; the port's node becomes a
// ppdev handle.
template <class Opener>
int OpenVia(const char* path, int flags, Opener opener)
{
    if (!path || !ppdouble::Active())
        return opener(path);
    const std::string where = Redirect(path, (flags & O_DIRECTORY) != 0);
    if (ppdouble::IsPortNode(path)) {
        std::lock_guard<std::recursive_mutex> g(Lock());
        if (ppdouble::TheConfig().mode == ppdouble::Mode::Eacces) {
            ppdouble::Log("open /dev/parport0: EACCES");
            errno = EACCES;
            return -1;
        }
        const int fd = opener(where.c_str());
        if (fd >= 0) {
            ParportModel::instance().opened(fd);
            ++portHandles;
        } else {
            ppdouble::Log("open /dev/parport0: no such node");
        }
        return fd;
    }
    return opener(where.c_str());
}

} // namespace

EXPORT int open(const char* path, int flags, ...)
{
    REAL(open, int (*)(const char*, int, ...));
    mode_t mode = 0;
    if (TakesMode(flags)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    return OpenVia(path, flags, [&](const char* p) { return real_open(p, flags, mode); });
}

EXPORT int open64(const char* path, int flags, ...)
{
    REAL(open64, int (*)(const char*, int, ...));
    mode_t mode = 0;
    if (TakesMode(flags)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    return OpenVia(path, flags, [&](const char* p) { return real_open64(p, flags, mode); });
}

EXPORT int openat(int dirfd, const char* path, int flags, ...)
{
    REAL(openat, int (*)(int, const char*, int, ...));
    mode_t mode = 0;
    if (TakesMode(flags)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    return OpenVia(path, flags, [&](const char* p) { return real_openat(dirfd, p, flags, mode); });
}

EXPORT int openat64(int dirfd, const char* path, int flags, ...)
{
    REAL(openat64, int (*)(int, const char*, int, ...));
    mode_t mode = 0;
    if (TakesMode(flags)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    return OpenVia(path, flags, [&](const char* p) { return real_openat64(dirfd, p, flags, mode); });
}

EXPORT int close(int fd)
{
    REAL(close, int (*)(int));
    if (portHandles.load() > 0 && ParportModel::alive()) {
        std::lock_guard<std::recursive_mutex> g(Lock());
        if (ParportModel::instance().owns(fd)) {
            ParportModel::instance().closed(fd);
            --portHandles;
        }
    }
    return real_close(fd);
}

EXPORT int ioctl(int fd, unsigned long request, ...)
{
    REAL(ioctl, int (*)(int, unsigned long, ...));
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    if (portHandles.load() > 0 && ParportModel::alive()) {
        std::lock_guard<std::recursive_mutex> g(Lock());
        if (ParportModel::instance().owns(fd))
            return ParportModel::instance().ioctl(fd, request, arg);
    }
    return real_ioctl(fd, request, arg);
}

EXPORT DIR* opendir(const char* path)
{
    REAL(opendir, DIR* (*)(const char*));
    return real_opendir(Redirect(path, true).c_str());
}

EXPORT int access(const char* path, int how)
{
    REAL(access, int (*)(const char*, int));
    if (ppdouble::IsPortNode(path) && ppdouble::TheConfig().mode == ppdouble::Mode::Eacces && how != F_OK) {
        errno = EACCES;
        return -1;
    }
    return real_access(Redirect(path).c_str(), how);
}

#define STAT_LIKE(name, type)                                                   \
    EXPORT int name(const char* path, struct type* buf)                         \
    {                                                                           \
        REAL(name, int (*)(const char*, struct type*));                         \
        return real_##name(Redirect(path).c_str(), buf);          \
    }
STAT_LIKE(stat, stat)
STAT_LIKE(lstat, stat)
STAT_LIKE(stat64, stat64)
STAT_LIKE(lstat64, stat64)

#define XSTAT_LIKE(name, type)                                                  \
    EXPORT int name(int ver, const char* path, struct type* buf)                \
    {                                                                           \
        REAL(name, int (*)(int, const char*, struct type*));                    \
        return real_##name(ver, Redirect(path).c_str(), buf);     \
    }
XSTAT_LIKE(__xstat, stat)
XSTAT_LIKE(__lxstat, stat)
XSTAT_LIKE(__xstat64, stat64)
XSTAT_LIKE(__lxstat64, stat64)

// Direct port access needs rights an ordinary user does not have.
EXPORT int ioperm(unsigned long from, unsigned long num, int on)
{
    if (!ppdouble::Active()) {
        REAL(ioperm, int (*)(unsigned long, unsigned long, int));
        return real_ioperm(from, num, on);
    }
    ppdouble::Log("ioperm: EPERM");
    errno = EPERM;
    return -1;
}

EXPORT int iopl(int level)
{
    if (!ppdouble::Active()) {
        REAL(iopl, int (*)(int));
        return real_iopl(level);
    }
    ppdouble::Log("iopl: EPERM");
    errno = EPERM;
    return -1;
}

EXPORT int clock_gettime(clockid_t clock, struct timespec* ts)
{
    REAL(clock_gettime, int (*)(clockid_t, struct timespec*));
    if (clock == CLOCK_MONOTONIC && Virtual()) {
        const int64_t ns = ParportModel::instance().nowNs();
        ts->tv_sec = static_cast<time_t>(ns / 1000000000);
        ts->tv_nsec = static_cast<long>(ns % 1000000000);
        return 0;
    }
    return real_clock_gettime(clock, ts);
}

EXPORT int clock_nanosleep(clockid_t clock, int flags, const struct timespec* req, struct timespec* rem)
{
    REAL(clock_nanosleep, int (*)(clockid_t, int, const struct timespec*, struct timespec*));
    if (clock == CLOCK_MONOTONIC && req && Virtual()) {
        auto& m = ParportModel::instance();
        const int64_t ns = static_cast<int64_t>(req->tv_sec) * 1000000000 + req->tv_nsec;
        m.sleepUntil((flags & TIMER_ABSTIME) ? ns : m.nowNs() + ns);
        return 0;
    }
    return real_clock_nanosleep(clock, flags, req, rem);
}

EXPORT int nanosleep(const struct timespec* req, struct timespec* rem)
{
    REAL(nanosleep, int (*)(const struct timespec*, struct timespec*));
    if (req && Virtual()) {
        auto& m = ParportModel::instance();
        m.sleepUntil(m.nowNs() + static_cast<int64_t>(req->tv_sec) * 1000000000 + req->tv_nsec);
        return 0;
    }
    return real_nanosleep(req, rem);
}

// Waiting for events (the window's event loop between commands) takes real
// time; with the virtual clock it is added to the board's clock afterwards,
// so the window's timers come due. A chip command never waits in them.
template <class F>
int Waiting(F&& wait)
{
    if (!Virtual())
        return wait();
    const int64_t before = ParportModel::realNowNs();
    const int rc = wait();
    const int saved = errno;
    ParportModel::instance().pass(ParportModel::realNowNs() - before);
    errno = saved;
    return rc;
}

EXPORT int poll(struct pollfd* fds, nfds_t n, int timeout)
{
    REAL(poll, int (*)(struct pollfd*, nfds_t, int));
    return Waiting([&] { return real_poll(fds, n, timeout); });
}

EXPORT int ppoll(struct pollfd* fds, nfds_t n, const struct timespec* timeout, const sigset_t* mask)
{
    REAL(ppoll, int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*));
    return Waiting([&] { return real_ppoll(fds, n, timeout, mask); });
}
