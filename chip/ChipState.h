#pragma once
#include <cstdint>

namespace zandor {

// The cells the chip commands share with the window, one instance for the
// whole run (owned by the window or by the command-line program).
struct ChipState {
    uint8_t BidiMode = 1;      // 1: the port reads back; Read and Verify are offered
    uint8_t CwvRunning = 0;    // 1 while Clear-Write-Verify runs: single closing messages are silent
    uint8_t VerifyFailed = 0;  // 1 once a verification met a differing byte
    uint16_t AddrLow = 0, AddrHigh = 0;       // address of the byte in hand
    uint16_t CounterLow = 0, CounterHigh = 0; // 20-pin: our copy of the chip's address counter
    uint16_t RecordLength = 0;
    uint16_t BytesLeft = 0;
    uint16_t DataByte = 0;
    int32_t Checksum = 0;

    // What the run met, for its result (not cells of the window's): pulses
    // that overran the chip's limit and were given again.
    uint32_t disturbedPulses = 0;
    uint32_t pulseRetries = 0;
};

} // namespace zandor
