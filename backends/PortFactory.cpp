#include "backends/PortFactory.h"

#include "backends/PortBackends.h"

namespace zandor {

PortChoice OpenPortSpec(const std::string& spec, const std::string& vcdPath, bool fallBack)
{
    PortChoice choice;
    bool taken = false;
    for (const auto& b : PortBackends())
        if (!taken && b.matches(spec)) {
            choice = b.open(spec, vcdPath, fallBack);
            taken = true;
        }
    if (!taken) {
        Failure f;
        f.kind = FailureKind::PortEmptyName;
        choice.failure = f;
    }
    if (choice.failure) {
        choice.io.reset();
        choice.failure->port = spec;
    }
    return choice;
}

} // namespace zandor
