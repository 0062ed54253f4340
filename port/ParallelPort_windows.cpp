#include "port/Ieee1284Port.h"

namespace zandor {

// The parallel port on Windows goes through a port I/O driver; until this
// build has it, no port opens and the program says why.
OpenResult OpenIeee1284Port(const std::string& name, const SystemRoots&)
{
    OpenResult r;
    r.problem = name + ": this Windows build of zandor-cli cannot reach a parallel port yet";
    return r;
}

} // namespace zandor
