#include "sim/SimKeys.h"

#include <array>

namespace zandor {

namespace {

constexpr std::array<SimKey, 7> kSimKeys{{
    {"chip", "NAME", "the chip in the socket: AT89C51-12V, AT89C51-5V, AT89C1051, AT89C2051 (default) or AT89C4051"},
    {"file", "PATH", "keep the chip's memory and lock bits in PATH between runs (no file or an empty one: an erased "
                     "chip; %n in PATH: the chip's number in a production run, a new chip each)"},
    {"time", "real|virtual", "real: the program really waits (default); virtual: no wall time passes"},
    {"probe", "bidi|spp|nopullup",
     "what the port reads back: bidirectional (default), output-only, or no pull-up resistors"},
    {"log", "PATH", "write a readable log of what the chip did to PATH"},
    {"vcd", "PATH", "write a value-change dump of the port lines to PATH (GTKWave, PulseView)"},
    {"fault", "stuck:D<n>=<0|1>|nochip|nochip@<n>|droppulse:<percent>:<seed>|stall:<first>:<count>",
     "a data line held at a level, an empty socket (for chip n of a production run only), a share of programming pulses lost, or pulses "
     "stretched to 2 ms as by a preempted program"},
}};

} // namespace

std::span<const SimKey> SimKeys()
{
    return kSimKeys;
}

std::string SimKeyNames()
{
    std::string s;
    for (const auto& k : kSimKeys)
        s += (s.empty() ? "" : ", ") + std::string(k.key);
    return s;
}

} // namespace zandor
