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

PortChoice OpenSim(const std::string& spec, const std::string& vcdPath, bool)
{
    PortChoice out;
    SimBoardOpened opened = CreateSimulatedBoard(spec.size() > 4 ? spec.substr(4) : std::string(), vcdPath);
    out.failure = std::move(opened.failure);
    out.io = std::move(opened.board);
    out.simulated = true;
    return out;
}

// auto and a port name: libieee1284; the simulated board when that fails
// and the program falls back (auto always does).
PortChoice OpenReal(const std::string& spec, const std::string& vcdPath, bool fallBack)
{
    PortChoice out;
    OpenResult r = OpenParallelPort(spec);
    if (r.port) {
        out.io = std::move(r.port);
        if (!vcdPath.empty())
            out.failure = VcdNotSim();
        return out;
    }
    if (!IsAuto(spec) && !fallBack) {
        out.failure = r.failure;
        return out;
    }
    out = OpenSim("sim", vcdPath, true);
    out.fellBackFrom = r.failure;
    return out;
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

SimBoardOpened CreateSimulatedBoard(std::string options, const std::string& vcdPath)
{
    if (!vcdPath.empty())
        options += (options.empty() ? "" : ",") + std::string("vcd=") + vcdPath;
    return SimulatedBoard::create(options);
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
