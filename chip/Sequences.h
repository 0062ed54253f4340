#pragma once
// The board sequences that several chip commands share: the opening and
// closing sequences that frame every command, the set-ups, counter steps,
// byte reads and the 20-pin mode pulse, and the helpers around them. Each
// is written once, one port primitive a line, numbered like the tables of
// docs/board-protocol.md; the waits come from chip/TimingProfile.h.
#include <cstdint>

#include "chip/TimingProfile.h"
#include "port/Port.h"

namespace zandor {

// Bit 7 to bit 0, bit 6 to bit 1, ... bit 0 to bit 7: 20-pin chips take and
// give their data bytes in this order on the board.
uint8_t ReverseBits(uint8_t v);

// Brings the board into a known state: 0x80 on the 0x05 strobe (12 V off),
// the PC driving the data lines. Steps 1 to 10 (the last is Delay 20); the
// lock bits use steps 1 to 9 before each bit.
void OpeningSequence(Port& port);
void OpeningSteps1to9(Port& port);

// Leaves the board idle: 0x80 on the 0x05 strobe (12 V off, every chip mode
// ended), then the port at rest with the data lines released. When the
// lines are released as it begins (after a byte read), it drives them first
// so that the 0x80 reaches the board.
void ClosingSequence(Port& port);

// Programming, 20-pin: brings the chip's address counter to 0 (0x8C on the
// 0x06 strobe, control 0x04 held, then 0x80 and 0x00 on two 0x05 strobes).
void WriteSetup20(Port& port);

// Runs a command's walk and then the closing sequence. A walk that stops on
// an error (a stop request, a port that failed, a pulse the chip did not
// take, a front-end that failed) still ends with the closing sequence, so
// the board is left idle rather than in the middle of a sequence, and the
// error goes on. Reads the walk went ahead with are dropped first.
template <class Walk>
void ClosedAfter(Port& port, Walk walk)
{
    try {
        walk();
    } catch (...) {
        port.DropAnswers();
        ClosingSequence(port);
        throw;
    }
    port.DropAnswers();
    ClosingSequence(port);
}

// 20-pin erase and lock bits: the mode byte on the 0x06 strobe, 0x00 on the
// 0x05 strobe (12 V on), then control value 0x0B held for `hold` (Sleep 15
// for the erase, Delay 1 for a lock bit).
void ModePulse20(Port& port, uint8_t modeByte, const Wait& hold);

// The chip's programming pulses (data bytes, lock bits) last at least 1 us.
inline constexpr int64_t kPulseMinNs = 1000;

// Holds the control lines as they stand until the pulse begun at `since`
// (the port's clock; -1: no clock) has lasted its minimum. On a fast
// processor one delay unit of zandor2 is shorter than that.
inline void HoldPulseMinimum(Port& port, int64_t since)
{
    if (since >= 0)
        port.holdUntilNs(since + kPulseMinNs);
}

// Programming, 20-pin: moves the chip's address counter on by one address.
void CounterStep(Port& port, const TimingProfile& profile);

// The byte on latch A (0x06 strobe) that puts a 20-pin chip into reading:
// P3.5 and P3.7 high, P3.3 and P3.4 low. With all four mode pins low
// (0x00) the chip shows its signature instead of its code.
inline constexpr uint8_t kReadCodeMode20 = 0x0C;
inline constexpr uint8_t kReadSignatureMode20 = 0x00;

// The upper nibble of the 40-pin address high byte (0x05 strobe) when
// reading: P3.7 and P3.6 high, P2.6 low, 12 V off. With P3.6 and P3.7 low
// as well (0x80) the chip shows its signature.
inline constexpr uint8_t kReadCodeMode40 = 0xB0;
inline constexpr uint8_t kReadSignatureMode40 = 0x80;

// Read path, 20-pin: brings the chip's address counter to 0 and the chip
// into reading (0x8C on the 0x06 strobe, control 0x04 held, 0x80 on the 0x05
// strobe, 0x0C on the 0x06 strobe). `mode` stands for 0x0C; bit 7 is added
// during the reset.
void ReadSetup20(Port& port, const ReadWaits& w, uint8_t mode = kReadCodeMode20);

// Read path, 20-pin: moves the chip's address counter on by one address
// (bit 4 raised and lowered on top of `mode`).
void ReadCounterStep(Port& port, const ReadWaits& w, uint8_t mode = kReadCodeMode20);

// Read path: given before every byte, both families.
void BytePrefix(Port& port, const ReadWaits& w);

// Read path, 20-pin: releases the data lines and takes the byte the chip
// drives, as it stands on the lines (bit order still reversed).
uint8_t ReadByte20(Port& port, const ReadWaits& w);
// The same with the read going ahead: its byte comes later from
// port.ReadAnswer().
void ReadByte20Ahead(Port& port, const ReadWaits& w);

// Read path, 40-pin: the address low byte on the 0x06 strobe, the low four
// bits of the high byte with the fixed upper nibble 0xB (`mode`) on the 0x05
// strobe, for both 40-pin types. Steps 1 to 12 of the read-out's 40-pin byte
// read (steps 2 to 13 of the verification's).
void ReadAddress40(Port& port, const ReadWaits& w, uint16_t address, uint8_t mode = kReadCodeMode40);

// Read path, 40-pin: releases the data lines and takes the chip's byte.
// Steps 13 to 17 of the read-out's 40-pin byte read (15 to 19 of the
// verification's).
uint8_t ReadByte40(Port& port, const ReadWaits& w);
void ReadByte40Ahead(Port& port, const ReadWaits& w);

} // namespace zandor
