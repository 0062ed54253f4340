#include "port/Port.h"

#include <algorithm>
#include <string>

namespace zandor {

void Port::WriteData(uint8_t v)
{
    if (trace_)
        traceLine(traceByte('W', v));
    io_->writeData(v);
}

uint8_t Port::ReadData()
{
    if (unanswered_ > 0)
        takeAnswers(unanswered_);
    const uint8_t v = io_->readData();
    if (trace_)
        traceLine(traceByte('R', v));
    return v;
}

void Port::ReadAhead()
{
    if (!io_->queueRead()) {
        const uint8_t v = io_->readData();
        if (trace_)
            traceLine(traceByte('R', v));
        answers_.push_back(v);
        return;
    }
    ++unanswered_;
    if (trace_) {
        heldReads_.push_back(heldTrace_.size());
        heldTrace_.push_back("R");
    }
}

uint8_t Port::ReadAnswer()
{
    // Of many reads the oldest answers only: the reads queued after them
    // keep the backend busy while these come back. Of a few, all at once.
    if (answers_.empty() && unanswered_ > 0) {
        const size_t half = io_->readsAhead() / 2;
        takeAnswers(unanswered_ > half ? unanswered_ - half : unanswered_);
    }
    if (answers_.empty())
        return 0xFF;   // no read was asked for: what released lines with nothing behind them read
    const uint8_t v = answers_.front();
    answers_.pop_front();
    return v;
}

void Port::DropAnswers()
{
    if (unanswered_ > 0)
        takeAnswers(unanswered_);
    answers_.clear();
}

void Port::takeAnswers(size_t n)
{
    std::vector<uint8_t> got(n, 0xFF);
    io_->takeQueuedReads(got.data(), n);
    unanswered_ -= n;
    for (uint8_t v : got) {
        answers_.push_back(v);
        if (trace_) {
            heldTrace_[heldReads_.front()] = traceByte('R', v);
            heldReads_.pop_front();
        }
    }
    if (!trace_)
        return;
    // The lines up to the oldest read still unanswered go out.
    const size_t upTo = heldReads_.empty() ? heldTrace_.size() : heldReads_.front();
    for (size_t i = 0; i < upTo; ++i)
        trace_->line(heldTrace_[i]);
    heldTrace_.erase(heldTrace_.begin(), heldTrace_.begin() + static_cast<std::ptrdiff_t>(upTo));
    for (size_t& at : heldReads_)
        at -= upTo;
}

// The primitives make their line only when a trace is attached: between
// the waits of a short-timing byte, the text of two dozen lines would
// otherwise cost about as long as a Delay unit.
void Port::traceLine(const std::string& s)
{
    if (!trace_)
        return;
    if (!heldReads_.empty())
        heldTrace_.push_back(s);
    else
        trace_->line(s);
}

void Port::SetControl(uint8_t v)
{
    if (trace_)
        traceLine(traceByte('C', v));
    const uint8_t c = io_->readControl();
    io_->writeControl(static_cast<uint8_t>((c & 0xF0) | v));
}

void Port::SetControlDrive(uint8_t v)
{
    if (trace_)
        traceLine(traceByte('D', v));
    const uint8_t c = io_->readControl();
    io_->writeControl(static_cast<uint8_t>((c & 0xD0) | v));
}

void Port::Delay(uint32_t n)
{
    if (trace_)
        traceLine("DELAY " + std::to_string(n));
    const uint32_t steps = n * static_cast<uint32_t>(timing_->DelayBase);
    const int64_t nominalNs = static_cast<int64_t>(n) * timing_->UnitNs;
    if (!io_->takeTimedDelay(n, steps, nominalNs))
        timing_->busyWait(n);
}

void Port::Sleep(uint32_t ms)
{
    if (trace_)
        traceLine("SLEEP " + std::to_string(ms));
    if (!io_->takeSleep(ms))
        SleepMs(ms);
}

void Port::atStopPoint()
{
    // A record fails once (each says so once); kept once per file.
    auto keep = [this](const Failure& failure) {
        for (const Failure& kept : recordFailures_)
            if (kept.kind == failure.kind && kept.path == failure.path)
                return;
        recordFailures_.push_back(failure);
    };
    if (trace_)
        if (std::optional<Failure> failure = trace_->flush())
            keep(*failure);
    for (const Failure& failure : io_->atStopPoint())
        keep(failure);
}

std::vector<Failure> Port::takeRecordFailures()
{
    std::vector<Failure> failures;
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
