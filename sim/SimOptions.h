#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "sim/SimClock.h"

namespace zandor::sim {

// What the port reads back with the data lines released.
enum class ProbeKind : uint8_t {
    Bidi,      // a bidirectional port and the board's pull-ups: released lines read what is driven, else 0xFF
    Spp,       // an output-only port: the data register reads back its latch whatever bit 5 says
    NoPullup,  // a bidirectional port without the pull-ups: released lines nothing drives read 0
};

// The options after "sim:", e.g. "chip=AT89C4051,time=virtual,log=/tmp/x.log".
struct SimOptions {
    std::string chip;            // empty: the chip named in file=, else AT89C2051
    std::string file;            // chip memory and lock bits kept between runs
    std::string log;             // readable log of what the chip did
    std::string vcd;             // value-change dump of the port's pins
    ProbeKind probe = ProbeKind::Bidi;
    TimeMode time = TimeMode::Real;

    // Faults on demand.
    uint8_t stuckMask = 0;       // fault=stuck:D<n>=<0|1>: data lines held at a level
    uint8_t stuckValue = 0;
    bool noChip = false;         // fault=nochip: the socket is empty
    std::vector<uint32_t> noChipNumbers;   // fault=nochip@<n>: empty for chip n only (from 1)
    uint32_t dropPercent = 0;    // fault=droppulse:<percent>:<seed>
    uint64_t dropSeed = 0;
    uint32_t stallFirst = 0;     // fault=stall:<first>:<count>
    uint32_t stallCount = 0;
};

// Parses the options; a bad one is a failure of the Port area (its key and
// value), worded by words/PortWords.cpp.
std::optional<Failure> ParseSimOptions(const std::string& text, SimOptions* options);

} // namespace zandor::sim
