#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"

namespace zandor {

// The two registers of the PC parallel port that the board is driven through,
// as raw PC register values: the data register and the control register
// (bits 0..3 drive Strobe, Auto Feed, Init, Select In; bit 5 releases the
// data lines). A real port (libieee1284) and the simulated board implement it.
class PortIo {
public:
    virtual ~PortIo() = default;

    virtual uint8_t readData() = 0;
    virtual void writeData(uint8_t value) = 0;
    virtual uint8_t readControl() = 0;
    virtual void writeControl(uint8_t value) = 0;

    // A backend that keeps its own clock (the simulated board in virtual
    // time) takes the program's waits itself and returns true: no wall time
    // is spent. Real hardware returns false and the caller waits for real.
    // `steps` is the number of count-down steps of a Delay.
    virtual bool takeSleep(uint32_t /*ms*/) { return false; }
    virtual bool takeDelay(uint32_t /*factor*/, uint32_t /*steps*/) { return false; }
    // The same with the nominal length of the Delay (its factor times the
    // timing profile's stated delay unit): a backend that times the waits
    // by a clock of its own (the USB adapter) gives the Delay that length.
    virtual bool takeTimedDelay(uint32_t factor, uint32_t steps, int64_t /*nominalNs*/)
    {
        return takeDelay(factor, steps);
    }

    // Reads that go ahead in the stream: a backend whose every answer costs
    // a round trip to the board (the USB adapter) queues a read here and
    // returns true; the answers come later, oldest first, from
    // takeQueuedReads. readsAhead() is how many reads a walk may leave
    // unanswered (0: the backend reads at once, queueRead returns false).
    virtual size_t readsAhead() const { return 0; }
    virtual bool queueRead() { return false; }
    virtual void takeQueuedReads(uint8_t* /*answers*/, size_t /*n*/) {}

    // True when the backend times every Delay by a clock of its own with the
    // nominal length takeTimedDelay gives it (the USB adapter): a delay unit
    // is then the timing profile's stated unit, not the count-down loop.
    virtual bool timesDelays() const { return false; }

    // The backend's clock in ns, for timing the pulses that the chip limits:
    // the simulated board answers with its own clock (virtual or real), so a
    // pulse is measured as the chip sees it; a real port with the host's
    // monotonic clock. -1: no clock, the pulses go untimed.
    virtual int64_t clockNs() { return -1; }
    // Holds everything as it stands until the clock reads `ns`.
    virtual void holdUntilNs(int64_t /*ns*/) {}
    // True when the program really waits on this backend (a real port, the
    // simulated board in real time): only then is raising the program's
    // scheduling priority worth it.
    virtual bool waitsForReal() const { return false; }

    // The first access of the port that failed (PortAccessFailed: writing
    // the data register, No such device; PortAdapterLost: the USB adapter);
    // nullopt while every access went through. A port that vanishes during
    // a run (unplugged, driver unloaded) says so here; the command stops at
    // its next stop point.
    virtual std::optional<Failure> failure() const { return std::nullopt; }

    // That nothing answers at the port's address (no port there: every
    // register reads FF; PortNothingAnswers, its count the registers that
    // show it), nullopt while the port looks real or the backend cannot tell. A backend notices it on the way, by reading back
    // the first value the program drives on the data lines (and, where it
    // reads the real control register, the control value written), with
    // reads the board cannot see and the trace does not show. A port with
    // the board but no chip reads back what it drives: it answers.
    virtual std::optional<Failure> nothingAnswers() const { return std::nullopt; }

    // A point between bytes (and the end of a command) where nothing is
    // timed: the backend writes out what it held back while the steps were
    // timed (the simulated board's log and value-change dump). Returns what
    // could not be written (none when all went well).
    virtual std::vector<Failure> atStopPoint() { return {}; }

    // The program is done with the port: everything held back is written
    // and what the backend keeps is kept (the simulated chip in its file).
    // Returns what failed (none when all went well).
    virtual std::vector<Failure> finish() { return atStopPoint(); }

    // Told as it happens, with the reason, when the backend could not keep
    // what it keeps (the simulated chip's file); a window waits for the
    // command to end before it shows it. Backends that keep nothing never call it.
    virtual void onKeepFailure(std::function<void(const Failure&)> /*handler*/) {}

    // A production run between two chips, the board idle: the operator has
    // put the next chip into the socket. A simulated board takes its next
    // chip here; a real board has nothing to do. Returns what failed
    // (nullopt when all went well).
    virtual std::optional<Failure> nextChip() { return std::nullopt; }

    // One line for the information box, e.g. "parport0 at 0x378" or
    // "simulated board, AT89C2051 in the socket".
    virtual std::string describe() const = 0;
    // What the trace should say first about how this backend keeps time
    // ("" for nothing).
    virtual std::string traceNote() const { return ""; }
};

} // namespace zandor
