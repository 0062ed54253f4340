#pragma once
#include <cstdint>

namespace zandor::sim {

// Decides, reproducibly from its seed, which programming pulses a loose
// PROG wire swallows (fault=droppulse:<percent>:<seed>).
class PulseDropper {
public:
    PulseDropper(uint32_t percent = 0, uint64_t seed = 0) : percent_(percent), state_(seed) {}

    bool active() const { return percent_ > 0; }

    // One draw per pulse: true when this pulse is lost.
    bool drop()
    {
        // splitmix64: the same sequence on every platform and library.
        state_ += 0x9E3779B97F4A7C15ull;
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return z % 100 < percent_;
    }

private:
    uint32_t percent_;
    uint64_t state_;
};

} // namespace zandor::sim
