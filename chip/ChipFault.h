#pragma once
// How a chip command ends early: one value, thrown by the command layer, that
// says what stopped it, in which stage, and what the chip holds by then. It
// carries no words of its own; each front-end words it (words/ChipWords.h).
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "base/Failure.h"
#include "chip/CommandUi.h"

namespace zandor {

// What ended the command: a kind of the Chip area of base/Failure.h.
// ChipStopped: the user asked the run to end; the closing sequence has run.
// ChipPortFailed: the port stopped answering; the closing sequence went out
// as far as it answered. PulseOverran: a programming pulse overran the
// chip's limit every time it was given.

// What the commands of a station have done to the chip so far: erased or
// not, and how far the last write got.
struct ChipHolding {
    bool eraseBegun = false, erased = false;
    bool writeBegun = false, writeDone = false;
    uint32_t bytesDone = 0;                // data bytes of the records written to their end
    std::optional<uint16_t> lastAddress;   // the last byte of those
};

class ChipFault : public std::exception {
public:
    explicit ChipFault(FailureKind k) : kind(k) {}
    static ChipFault PortFailure(Failure failure)
    {
        ChipFault f(FailureKind::ChipPortFailed);
        f.portFailure = std::move(failure);
        return f;
    }
    static ChipFault PulseOverrun(uint16_t address, int64_t ns)
    {
        ChipFault f(FailureKind::PulseOverran);
        f.address = address;
        f.pulseNs = ns;
        return f;
    }

    FailureKind kind;             // ChipStopped, ChipPortFailed or PulseOverran
    std::optional<Stage> stage;   // set by the station; none when a command ran outside one
    uint16_t address = 0;         // PulseOverran: the byte whose pulse overran
    int64_t pulseNs = 0;          // PulseOverran: how long its last pulse lasted
    Failure portFailure;          // PortFailed: the port's own failure (who stopped answering, and why)
    ChipHolding holding;          // what the chip holds (set by the station)

    // The fault as the one failure value, for --json (the stage and what
    // the chip holds are the fault's own; words/ChipWords.h words them).
    Failure failure() const
    {
        Failure f;
        f.kind = kind;
        if (kind == FailureKind::PulseOverran) {
            f.address = address;
            f.actual = pulseNs;
        }
        if (kind == FailureKind::ChipPortFailed)
            f.cause = std::make_shared<const Failure>(portFailure);   // who stopped answering, and why
        return f;
    }

    // The port's failure of a ChipPortFailed value that failure() made.
    static Failure PortFailureOf(const Failure& f) { return f.cause ? *f.cause : Failure{}; }

    // A front-end words the fault itself; this is only for a catch that
    // knows nothing of chips.
    const char* what() const noexcept override { return "a chip command ended early"; }
};

} // namespace zandor
