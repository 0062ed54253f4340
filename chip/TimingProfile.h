#pragma once
// What differs between zandor (standard timing) and zandor2 (short timing):
// the length of the delay unit and the waits of the programming and
// verification sequences. Everything else is the same in both programs.
#include "port/Wait.h"

namespace zandor {

// The waits of the read path. Read-out and verification give the chip the
// same sequences and differ only in these waits: read-out has one fixed
// table, verification takes its waits from the program's timing profile.
struct ReadWaits {
    Wait setupStrobe;   // 20-pin read set-up, steps 5, 7, 20, 22
    Wait setupHold;     // 20-pin read set-up, step 9 (control 0x04 held)
    Wait countStrobe;   // read counter step, steps 5 and 11
    Wait countSettle;   // read counter step, step 7
    Wait prefixStep;    // byte prefix, steps 2, 4, 6, 8
    Wait prefixSettle;  // byte prefix, step 10
    Wait pin20Release;  // 20-pin byte read: after the data lines are released
    Wait pin40Address;  // 40-pin byte read: after each step of the address
    Wait pin40Release;  // 40-pin byte read: after control 0x27
    Wait pin40Read;     // 40-pin byte read: after control 0x23, before the read
};

// The waits of the programming sequences.
struct ProgramWaits {
    Wait counterStrobe;   // 20-pin counter step: 0x06 strobe held (steps 4 and 10)
    Wait counterRest;     // 20-pin counter step: after the strobe, before the next byte (step 6)
    Wait afterDataByte;   // after the data byte is put on the port, before the pulse
    Wait afterPulse;      // after the programming pulse: the chip's write cycle
};

struct TimingProfile {
    const char* name;          // "standard" or "short"
    DelayUnit unit;
    ProgramWaits program;
    ReadWaits verify;          // the verification's read path
    Wait verifyByteEnd;        // after every compared byte
};

inline constexpr TimingProfile kStandardTiming{
    "standard", {10, 10.0, 20000},
    {DelayOf(4), DelayOf(20), SleepOf(1), SleepOf(3)},
    {DelayOf(20), DelayOf(40), DelayOf(4), DelayOf(20), DelayOf(1), DelayOf(10), DelayOf(10), DelayOf(1), DelayOf(4),
     DelayOf(20)},
    SleepOf(1)};

inline constexpr TimingProfile kShortTiming{
    "short", {1, 1.0, 2000},
    {DelayOf(1), DelayOf(1), DelayOf(30), SleepOf(2)},
    {DelayOf(1), DelayOf(2), DelayOf(2), DelayOf(1), DelayOf(1), DelayOf(1), DelayOf(1), DelayOf(1), DelayOf(2),
     DelayOf(1)},
    NoWait()};

// Read-out: the same in zandor and zandor2.
inline constexpr ReadWaits kReadOutWaits{
    DelayOf(20), DelayOf(40), DelayOf(4), DelayOf(20), DelayOf(4),
    DelayOf(8), DelayOf(10), DelayOf(4), DelayOf(10), DelayOf(40)};

} // namespace zandor
