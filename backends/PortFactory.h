#pragma once
#include <memory>
#include <string>

#include "port/PortIo.h"

namespace zandor {

// The port a program drives, chosen by its --port option:
//   "auto"               the port at base 0x378, else the first port found;
//                        the simulated board when none can be opened
//   "sim[:KEY=VALUE,..]" the simulated board with those options
//   a port name          such as "parport0"
struct PortChoice {
    std::unique_ptr<PortIo> io;
    bool simulated = false;
    // Why the real port could not be opened (and how to fix it); empty when
    // it could, or when the simulated board was asked for.
    std::string problem;
};

// Returns false and sets *error for a spec that makes no sense (a bad
// simulated-board option). A named port that cannot be opened falls back to
// the simulated board when fallBack is set, else it is an error too.
bool OpenPortSpec(const std::string& spec, const std::string& vcdPath, bool fallBack, PortChoice& out,
                  std::string* error);

} // namespace zandor
