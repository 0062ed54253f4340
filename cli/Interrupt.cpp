#include "cli/Interrupt.h"

#include <csignal>
#include <initializer_list>

namespace zandor::cli {

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

void OnSignal(int)
{
    gInterrupted = 1;
}

} // namespace

void InstallInterruptHandlers()
{
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;   // the next one takes its default course
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

bool Interrupted()
{
    return gInterrupted != 0;
}

} // namespace zandor::cli
