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

int64_t SimClock::accessBegins() const
{
    if (mode_ != TimeMode::Real)
        return virtualNs_;
    return nowNs() + kRealPortAccessNs;
}

void SimClock::accessEnds(int64_t end) const
{
    if (mode_ != TimeMode::Real)
        return;
    while (nowNs() < end) {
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
