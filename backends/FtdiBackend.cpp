#include "backends/FtdiBackend.h"

#include "port/FtdiOpen.h"
#include "port/FtdiUsb.h"
#include "sim/MpsseModel.h"
#include "sim/SimulatedBoard.h"

namespace zandor {

bool IsFtdiSpec(const std::string& spec)
{
    return spec == "ftdi" || spec.rfind("ftdi:", 0) == 0;
}

namespace {

// The simulated board behind the adapter model, reached through the same
// encoder as a real adapter.
bool OpenModel(const FtdiOptions& o, const std::string& vcdPath, PortChoice& out, std::string* error)
{
    auto board = CreateSimulatedBoard(o.simOptions, vcdPath, error);
    if (!board)
        return false;
    auto model = std::make_unique<sim::MpsseModel>(std::move(board), o.pins.control);
    model->unplugAt(o.unplugAt);
    FtdiOpenResult r = OpenFtdiAdapter(o, std::move(model));
    if (!r.port) {
        if (error)
            *error = r.problem;
        return false;
    }
    out.io = std::move(r.port);
    out.simulated = true;
    return true;
}

bool FallBackToSim(const std::string& vcdPath, PortChoice& out, std::string* error)
{
    auto board = CreateSimulatedBoard("", vcdPath, error);
    if (!board)
        return false;
    out.io = std::move(board);
    out.simulated = true;
    return true;
}

} // namespace

bool OpenFtdiSpec(const std::string& spec, const std::string& vcdPath, bool fallBack, PortChoice& out,
                  std::string* error)
{
    FtdiOptions o;
    if (!ParseFtdiOptions(spec.size() > 5 ? spec.substr(5) : std::string(), &o, error))
        return false;
    if (o.model)
        return OpenModel(o, vcdPath, out, error);
    if (!vcdPath.empty()) {
        if (error)
            *error = "--vcd works on the simulated board only";
        return false;
    }
    FtdiOpenResult r = OpenFtdiAdapter(o, MakeFtdiUsb());
    if (r.port) {
        out.io = std::move(r.port);
        return true;
    }
    out.problem = r.problem;
    out.tellUser = true;
    if (!fallBack) {
        if (error)
            *error = r.problem;
        return false;
    }
    return FallBackToSim(vcdPath, out, error);
}

} // namespace zandor
