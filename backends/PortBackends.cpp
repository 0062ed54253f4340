#include "backends/PortBackends.h"

#include <array>

#include "backends/FtdiBackend.h"
#include "port/FtdiOptions.h"
#include "base/HelpText.h"
#include "port/ParallelPort.h"
#include "sim/SimulatedBoard.h"

namespace zandor {

namespace {

bool IsSim(const std::string& spec)
{
    return spec == "sim" || spec.rfind("sim:", 0) == 0;
}

bool IsAuto(const std::string& spec)
{
    return spec == "auto";
}

bool IsPortName(const std::string& spec)
{
    return !spec.empty() && !IsAuto(spec) && !IsSim(spec) && !IsFtdiSpec(spec);
}

bool OpenSim(const std::string& spec, const std::string& vcdPath, bool, PortChoice& out, std::string* error)
{
    auto board = CreateSimulatedBoard(spec.size() > 4 ? spec.substr(4) : std::string(), vcdPath, error);
    if (!board)
        return false;
    out.io = std::move(board);
    out.simulated = true;
    return true;
}

// auto and a port name: libieee1284; the simulated board when that fails
// and the program falls back (auto always does).
bool OpenReal(const std::string& spec, const std::string& vcdPath, bool fallBack, PortChoice& out,
              std::string* error)
{
    OpenResult r = OpenParallelPort(spec);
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
    if (!IsAuto(spec) && !fallBack) {
        if (error)
            *error = r.problem;
        return false;
    }
    return OpenSim("sim", vcdPath, true, out, error);
}

// The parallel port's rows say what this system's backend takes.
const std::array<PortBackend, 4> kBackends{{
    {"auto", IsAuto, OpenReal, kAutoPortHelp},
    {"NAME", IsPortName, OpenReal, kNamedPortHelp},
    {"ftdi[:KEY=VALUE,...]", IsFtdiSpec, OpenFtdiSpec,
     "a USB adapter (FT232H, or channel A of an FT2232H) in MPSSE mode, whose own clock times every wait; "
     "the first one found unless these options choose:"},
    {"sim[:KEY=VALUE,...]", IsSim, OpenSim, "the simulated board, with these options:"},
}};


// How a value with a comma is given (base/KeyValueList.h reads it so).
constexpr const char* kCommaInValueHelp =
    "A value that holds a comma goes in double quotes, file=\"C:\\a,b\\chip.sim\", or has the comma written "
    "as %2C.";

} // namespace

std::unique_ptr<SimulatedBoard> CreateSimulatedBoard(std::string options, const std::string& vcdPath,
                                                     std::string* error)
{
    if (!vcdPath.empty())
        options += (options.empty() ? "" : ",") + std::string("vcd=") + vcdPath;
    std::string err;
    auto board = SimulatedBoard::create(options, &err);
    if (!board && error)
        *error = err;
    return board;
}

std::span<const PortBackend> PortBackends()
{
    return kBackends;
}

std::string PortHelp(const std::string& autoNote, const std::string& simNote)
{
    std::string out = "  --port SPEC    the board to drive:\n";
    for (const auto& b : kBackends) {
        std::string help = b.help;
        const bool sim = b.matches("sim");
        if (b.matches("auto") && !autoNote.empty())
            help += "; " + autoNote;
        if (sim && !simNote.empty())
            help = "the simulated board (" + simNote + "), with these options:";
        AppendWrapped(out, std::string("    ") + b.spec, 17, help);
        if (b.matches("ftdi"))
            for (const auto& k : FtdiKeys())
                AppendWrapped(out, std::string("      ") + k.key + (*k.values ? "=" : "") + k.values, 25, k.help);
        if (sim)
            for (const auto& k : SimKeys())
                AppendWrapped(out, std::string("      ") + k.key + "=" + k.values, 25, k.help);
    }
    AppendWrapped(out, "", 4, kCommaInValueHelp);
    return out;
}

} // namespace zandor
