#include "sim/PortFactory.h"

#include "port/Ieee1284Port.h"
#include "sim/SimulatedBoard.h"

namespace zandor {

namespace {

bool openSim(const std::string& options, const std::string& vcdPath, PortChoice& out, std::string* error)
{
    std::string opts = options;
    if (!vcdPath.empty())
        opts += (opts.empty() ? "" : ",") + std::string("vcd=") + vcdPath;
    std::string err;
    auto board = SimulatedBoard::create(opts, &err);
    if (!board) {
        if (error)
            *error = err;
        return false;
    }
    out.io = std::move(board);
    out.simulated = true;
    return true;
}

} // namespace

bool OpenPortSpec(const std::string& spec, const std::string& vcdPath, bool fallBack, PortChoice& out,
                  std::string* error)
{
    if (spec == "sim" || spec.rfind("sim:", 0) == 0)
        return openSim(spec.size() > 4 ? spec.substr(4) : std::string(), vcdPath, out, error);
    if (spec.empty()) {
        if (error)
            *error = "empty port name";
        return false;
    }
    OpenResult r = OpenIeee1284Port(spec);
    if (r.port) {
        out.io = std::move(r.port);
        if (!vcdPath.empty()) {
            if (error)
                *error = "--vcd works on the simulated board only";
            return false;
        }
        return true;
    }
    out.problem = r.problem;
    out.tellUser = spec != "auto" || r.portsExist;
    if (spec != "auto" && !fallBack) {
        if (error)
            *error = r.problem;
        return false;
    }
    return openSim("", vcdPath, out, error);
}

} // namespace zandor
