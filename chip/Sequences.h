#pragma once
// The board sequences both chip families share: the opening and closing
// sequences that frame every command, the byte prefix of every read, the
// latch strobe, and the helpers around them. Each is written once, one
// port primitive (or one strobe) a line, numbered like the tables of
// docs/board-protocol.md; the waits come from chip/TimingProfile.h. What
// differs between the families is in chip/ChipFamily.h.
#include <cstdint>

#include "chip/TimingProfile.h"
#include "port/Port.h"

namespace zandor {

// Bit 7 to bit 0, bit 6 to bit 1, ... bit 0 to bit 7: 20-pin chips take and
// give their data bytes in this order on the board.
uint8_t ReverseBits(uint8_t v);

// The board's two latches take the data lines on their strobe: latch A on
// control 0x06, latch B on control 0x05.
inline constexpr uint8_t kLatchA = 0x06;
inline constexpr uint8_t kLatchB = 0x05;

// A byte into a latch, five steps: `value` on the data lines, `settle`, the
// latch's strobe, `hold`, control back at rest (0x07).
void Strobe(Port& port, uint8_t value, uint8_t latch, const Wait& settle = DelayOf(1),
            const Wait& hold = DelayOf(1));

// Brings the board into a known state: 0x80 on latch B (12 V off), the PC
// driving the data lines. Steps 1 to 10 (the last is Delay 20); the lock
// bits use steps 1 to 9 before each bit.
void OpeningSequence(Port& port);
void OpeningSteps1to9(Port& port);

// Leaves the board idle: 0x80 on latch B (12 V off, every chip mode ended),
// then the port at rest with the data lines released. When the lines are
// released as it begins (after a byte read), it drives them first so that
// the 0x80 reaches the board.
void ClosingSequence(Port& port);

// Read path: given before every byte, both families.
void BytePrefix(Port& port, const ReadWaits& w);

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

// The end of a pulse whose control value was just set: one delay unit, held
// at least the pulse's minimum, then control value 0x07.
inline void EndPulseAfterOneUnit(Port& port)
{
    const int64_t on = port.clockNs();
    port.Delay(1);
    HoldPulseMinimum(port, on);
    port.SetControl(0x07);
}

// The closing sequence at the end of a command's walk, on every way out: a
// walk that stops on an error (a stop request, a port that failed, a pulse
// the chip did not take, a front-end that failed) still ends with it, so the
// board is left idle rather than in the middle of a sequence, and the error
// goes on. Reads the walk went ahead with are dropped first. (The port's
// primitives throw nothing: a failed port is recorded and found at the next
// stop point.)
class ClosingAtEnd {
public:
    explicit ClosingAtEnd(Port& port) : port_(port) {}
    ~ClosingAtEnd()
    {
        port_.DropAnswers();
        ClosingSequence(port_);
    }
    ClosingAtEnd(const ClosingAtEnd&) = delete;
    ClosingAtEnd& operator=(const ClosingAtEnd&) = delete;

private:
    Port& port_;
};

} // namespace zandor
