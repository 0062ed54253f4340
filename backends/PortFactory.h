#pragma once
#include <memory>
#include <optional>
#include <string>

#include "port/PortIo.h"

namespace zandor {

// The port a program drives, chosen by its --port option:
//   "auto"               the port at base 0x378, else the first port found;
//                        the simulated board when none can be opened
//   "sim[:KEY=VALUE,..]" the simulated board with those options
//   a port name          such as "parport0"
struct PortChoice {
    std::unique_ptr<PortIo> io;   // null when `failure` is set
    bool simulated = false;
    // Why the real port could not be opened, when the simulated board took
    // its place; nullopt when it opened, or when the simulated board was
    // asked for.
    std::optional<Failure> fellBackFrom;
    // Why no port at all is open: a spec that makes no sense (a bad
    // simulated-board option), or a port that cannot be opened when the
    // program does not fall back. Its `port` is the --port value.
    std::optional<Failure> failure;
};

// A named port that cannot be opened falls back to the simulated board when
// fallBack is set, else it is a failure too ("auto" always falls back).
PortChoice OpenPortSpec(const std::string& spec, const std::string& vcdPath, bool fallBack);

// --vcd given with a board that is not simulated.
inline Failure VcdNotSim()
{
    Failure f;
    f.kind = FailureKind::PortVcdNotSim;
    return f;
}

// A run that needs a real board refuses the simulated one that stood in:
// PortNoBoard, with why the real port did not open as its cause.
inline Failure NoRealBoard(const Failure& fellBackFrom)
{
    Failure f;
    f.kind = FailureKind::PortNoBoard;
    f.cause = std::make_shared<const Failure>(fellBackFrom);
    return f;
}

} // namespace zandor
