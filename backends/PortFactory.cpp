#include "backends/PortFactory.h"

#include "backends/PortBackends.h"

namespace zandor {

bool OpenPortSpec(const std::string& spec, const std::string& vcdPath, bool fallBack, PortChoice& out,
                  std::string* error)
{
    for (const auto& b : PortBackends())
        if (b.matches(spec))
            return b.open(spec, vcdPath, fallBack, out, error);
    if (error)
        *error = "empty port name";
    return false;
}

} // namespace zandor
