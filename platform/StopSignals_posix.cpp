#include "platform/StopSignals.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace zandor {

namespace {

// Set by the handler, read by every thread that runs a chip (one a board in
// a production run): an atomic that needs no lock is safe for both.
std::atomic<int> gSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);
int gPipe[2] = {-1, -1};

void OnSignal(int sig)
{
    gSignal = sig;
    if (gPipe[1] >= 0) {
        const char c = 1;
        const ssize_t n = write(gPipe[1], &c, 1);   // a full pipe is fine: one byte is enough
        (void)n;
    }
}

} // namespace

void InstallStopSignals()
{
    if (gPipe[0] < 0 && pipe(gPipe) == 0) {
        for (int fd : gPipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;   // the next one takes its default course
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM})
        sigaction(sig, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

int StopSignal()
{
    return gSignal;
}

int StopSignalFd()
{
    return gPipe[0];
}

} // namespace zandor
