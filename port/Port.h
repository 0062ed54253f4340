#pragma once
#include <cstdint>
#include <deque>
#include <vector>
#include "port/PortIo.h"
#include "port/Timing.h"
#include "port/Trace.h"

namespace zandor {

// The port and timing primitives every board sequence is written in. Each
// primitive is one access (SetControl: one read and one write of the control
// register), traced as it happens when a trace sink is attached.
class Port {
public:
    Port(PortIo& io, Timing& timing, TraceSink* trace = nullptr)
        : io_(&io), timing_(&timing), trace_(trace)
    {
        if (const std::string note = io.traceNote(); !note.empty())
            comment(note);
    }

    void WriteData(uint8_t v);
    uint8_t ReadData();
    // A read whose byte the command takes later with ReadAnswer, in the
    // order of the reads. On a backend that queues reads (the USB adapter)
    // the reads of a walk go ahead in the stream and their answers come
    // back many at a time; elsewhere the read happens here, as ReadData.
    // Traced "R XX" in its place once the byte is known.
    void ReadAhead();
    uint8_t ReadAnswer();
    // How many reads a walk may leave unanswered before it takes the
    // oldest answer (0: none, each answer is taken right after its read).
    size_t readsAhead() const { return io_->readsAhead(); }
    // Takes and drops the answers of reads the command no longer wants (a
    // walk that stopped): the trace is written out in order.
    void DropAnswers();
    // c := control; write (c AND 0xF0) OR v: bits 4..7 kept, so the direction
    // bit stays as it was unless v sets it.
    void SetControl(uint8_t v);
    // The same with mask 0xD0: also clears the direction bit, so the PC drives
    // the data lines.
    void SetControlDrive(uint8_t v);
    void Delay(uint32_t n);
    void Sleep(uint32_t ms);
    void Wait(const zandor::Wait& w);
    // True while the direction bit releases the data lines (control bit 5):
    // then a byte written to the data register does not reach the board.
    // Not traced: it reads the register, it drives nothing.
    bool dataLinesReleased() { return (io_->readControl() & 0x20) != 0; }

    Timing& timing() { return *timing_; }
    int64_t clockNs() { return io_->clockNs(); }
    void holdUntilNs(int64_t ns) { io_->holdUntilNs(ns); }
    bool waitsForReal() const { return io_->waitsForReal(); }
    bool timesDelays() const { return io_->timesDelays(); }
    // The port's first failed access (empty while all went through).
    std::optional<Failure> failure() const { return io_->failure(); }
    // A "# ..." line in the trace: what the program noticed on the way.
    void comment(const std::string& text) { traceLine("# " + text); }
    // Between bytes and at the end of a command: the trace and the backend
    // write out what they held back during the timed steps. A failure is
    // kept for the front-end (takeRecordFailures), once per cause.
    void atStopPoint();
    // What could not be written since the last call, each cause once.
    std::vector<Failure> takeRecordFailures();

private:
    void traceLine(const std::string& s);
    void takeAnswers(size_t n);
    PortIo* io_;
    Timing* timing_;
    TraceSink* trace_;
    std::vector<Failure> recordFailures_;
    std::deque<uint8_t> answers_;          // answered, not yet taken by the command
    size_t unanswered_ = 0;                // queued in the backend
    std::vector<std::string> heldTrace_;   // from the oldest unanswered read on
    std::deque<size_t> heldReads_;         // where in heldTrace_ each unanswered read is
};

} // namespace zandor
