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

// What differs between zandor (standard timing) and zandor2 (short timing).
// Everything not listed here is the same in both programs.
struct TimingProfile {
    const char* name;          // "standard" or "short"
    int32_t delayBaseScale;    // DelayBase = whole MHz x this
    double infoDivisor;        // the information box shows DelayBase / this

    // Programming: counter step steps 4, 6, 10; after the data byte is put
    // on the port; after the programming pulse.
    Wait progCount4, progCount6, progCount10, progAfterByte, progAfterPulse;

    // Verification: 20-pin read set-up steps 5/7/20/22 and 9; read counter
    // step steps 5/11 and 7; byte prefix step 10; 20-pin byte step 2; 40-pin
    // byte steps 16 and 18; the wait after every compared byte.
    Wait verSetup20, verSetup40, verCount4, verCount20, verPrefix10, verPin20Read,
         verPin40Release, verPin40Read, verByteEnd;
};

inline constexpr TimingProfile kStandardTiming{
    "standard", 10, 10.0,
    DelayOf(4), DelayOf(20), DelayOf(4), SleepOf(1), SleepOf(3),
    DelayOf(20), DelayOf(40), DelayOf(4), DelayOf(20), DelayOf(10), DelayOf(10),
    DelayOf(4), DelayOf(20), SleepOf(1)};

inline constexpr TimingProfile kShortTiming{
    "short", 1, 1.0,
    DelayOf(1), DelayOf(1), DelayOf(1), DelayOf(30), SleepOf(2),
    DelayOf(1), DelayOf(2), DelayOf(2), DelayOf(1), DelayOf(1), DelayOf(1),
    DelayOf(2), DelayOf(1), NoWait()};

} // namespace zandor
