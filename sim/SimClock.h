#pragma once
#include <chrono>
#include <cstdint>

namespace zandor::sim {

enum class TimeMode : uint8_t { Real, Virtual };

// One step of the program's count-down loop in virtual time. The loop is a
// volatile decrement and compare: a few cycles a step, about 1 ns on the
// 2 to 4 GHz machines whose clock sets DelayBase. With it, the programming
// pulse held for one delay unit lasts DelayBase ns: 2394 steps (zandor2 at
// 2.4 GHz) give 2.4 us, at least the datasheet's 1 us, and 23940 steps
// (zandor) give 24 us, at most its 110 us.
inline constexpr int64_t kNsPerDelayStep = 1;

// A register access of a real parallel port is one I/O bus cycle, about
// 1 us. In real time the board spends it on every access as a real port
// would, so that a pulse lasts its Delay plus the accesses around it. In
// virtual time accesses take no time: only the program's waits count.
inline constexpr int64_t kRealPortAccessNs = 1000;

// The model's clock, in ns since the board was made. In real time it is the
// host's steady clock and the program waits for real; in virtual time only
// the program's waits move it, and they cost no wall time.
class SimClock {
public:
    explicit SimClock(TimeMode mode) : mode_(mode), start_(std::chrono::steady_clock::now()) {}

    int64_t nowNs() const;

    // A Delay of `steps` count-down steps, a Sleep of `ms`: true when the
    // clock took the wait (virtual time), false when the program must wait.
    bool takeDelay(uint32_t steps);
    bool takeSleep(uint32_t ms);

    // Until the clock reads `ns`: virtual time jumps there, real time spins.
    void holdUntil(int64_t ns);
    bool real() const { return mode_ == TimeMode::Real; }

    // One register access, a port's I/O cycle: in real time it begins now
    // and lasts 1 us. accessBegins() gives the time the access takes effect,
    // the cycle's end (in virtual time: now); the board works out what the
    // access does within the cycle, as a real board's logic does, and
    // accessEnds() holds the program there until the cycle is over. The
    // model's own work thus costs the program no time a real port would not.
    int64_t accessBegins() const;
    void accessEnds(int64_t end) const;

private:
    TimeMode mode_;
    std::chrono::steady_clock::time_point start_;
    int64_t virtualNs_ = 0;
};

} // namespace zandor::sim
