#pragma once
#include <cstdint>

namespace zandor {

// One wait of a board sequence: a counted busy-wait (Delay n), the system's
// millisecond sleep (Sleep n) or nothing at all.
struct Wait {
    enum Kind : uint8_t { None, Delay, Sleep };
    Kind kind = None;
    uint32_t n = 0;
};

constexpr Wait DelayOf(uint32_t n) { return Wait{Wait::Delay, n}; }
constexpr Wait SleepOf(uint32_t n) { return Wait{Wait::Sleep, n}; }
constexpr Wait NoWait() { return Wait{Wait::None, 0}; }

// The length of one Delay unit: DelayBase = whole MHz x scale. zandor counts
// ten times as long as zandor2.
struct DelayUnit {
    int32_t delayBaseScale;
    double infoDivisor;        // the information box shows DelayBase / this
    // Its stated length, for a backend that times the waits with a clock of
    // its own (the USB adapter): one unit of the count-down on a 2 GHz
    // processor at about 1 ns a step, the figure the simulated board uses.
    int64_t nominalNs = 0;
};

} // namespace zandor
