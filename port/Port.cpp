#include "port/Port.h"

#include <string>

namespace zandor {

void Port::WriteData(uint8_t v)
{
    traceLine(traceByte('W', v));
    io_->writeData(v);
}

uint8_t Port::ReadData()
{
    const uint8_t v = io_->readData();
    traceLine(traceByte('R', v));
    return v;
}

void Port::SetControl(uint8_t v)
{
    traceLine(traceByte('C', v));
    const uint8_t c = io_->readControl();
    io_->writeControl(static_cast<uint8_t>((c & 0xF0) | v));
}

void Port::SetControlDrive(uint8_t v)
{
    traceLine(traceByte('D', v));
    const uint8_t c = io_->readControl();
    io_->writeControl(static_cast<uint8_t>((c & 0xD0) | v));
}

void Port::Delay(uint32_t n)
{
    traceLine("DELAY " + std::to_string(n));
    const uint32_t steps = n * static_cast<uint32_t>(timing_->DelayBase);
    const int64_t nominalNs = static_cast<int64_t>(n) * timing_->UnitNs;
    if (!io_->takeTimedDelay(n, steps, nominalNs))
        timing_->busyWait(n);
}

void Port::Sleep(uint32_t ms)
{
    traceLine("SLEEP " + std::to_string(ms));
    if (!io_->takeSleep(ms))
        SleepMs(ms);
}

void Port::atStopPoint()
{
    auto keep = [this](const std::string& failure) {
        if (!failure.empty() && recordFailures_.find(failure) == std::string::npos)
            recordFailures_ += (recordFailures_.empty() ? "" : "\n") + failure;
    };
    if (trace_)
        keep(trace_->flush());
    keep(io_->atStopPoint());
}

std::string Port::takeRecordFailures()
{
    std::string failures;
    failures.swap(recordFailures_);
    return failures;
}

void Port::Wait(const zandor::Wait& w)
{
    switch (w.kind) {
    case Wait::Delay: Delay(w.n); break;
    case Wait::Sleep: Sleep(w.n); break;
    case Wait::None: break;
    }
}

} // namespace zandor
