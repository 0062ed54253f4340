#pragma once
#include <cstdint>

namespace zandor {

// The cells the chip commands share with the window, one instance for the
// whole run (owned by the window or by the command-line program). Where a
// walk stands (the address in hand, the 20-pin counter) is the walk's own.
struct ChipState {
    uint8_t BidiMode = 1;      // 1: the port reads back; Read and Verify are offered
    uint8_t CwvRunning = 0;    // 1 while Clear-Write-Verify runs: single closing messages are silent
    uint8_t VerifyFailed = 0;  // 1 once a verification met a differing byte

    // What the run met, for its result (not cells of the window's): pulses
    // that overran the chip's limit and were given again.
    uint32_t disturbedPulses = 0;
    uint32_t pulseRetries = 0;
};

} // namespace zandor
