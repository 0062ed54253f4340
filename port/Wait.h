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
};

} // namespace zandor
