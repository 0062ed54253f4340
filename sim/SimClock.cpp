#include "sim/SimClock.h"

namespace zandor::sim {

int64_t SimClock::nowNs() const
{
    if (mode_ == TimeMode::Virtual)
        return virtualNs_;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count();
}

void SimClock::holdUntil(int64_t ns)
{
    if (mode_ == TimeMode::Virtual) {
        if (ns > virtualNs_)
            virtualNs_ = ns;
        return;
    }
    while (nowNs() < ns) {
    }
}

void SimClock::stall(int64_t ns)
{
    holdUntil(nowNs() + ns);
}

void SimClock::portAccess() const
{
    if (mode_ != TimeMode::Real)
        return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::nanoseconds(kRealPortAccessNs);
    while (std::chrono::steady_clock::now() < end) {
    }
}

bool SimClock::takeDelay(uint32_t steps)
{
    if (mode_ != TimeMode::Virtual)
        return false;
    virtualNs_ += static_cast<int64_t>(steps) * kNsPerDelayStep;
    return true;
}

bool SimClock::takeSleep(uint32_t ms)
{
    if (mode_ != TimeMode::Virtual)
        return false;
    virtualNs_ += static_cast<int64_t>(ms) * 1000000;
    return true;
}

} // namespace zandor::sim
