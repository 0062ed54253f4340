#pragma once
// The ways to reach a board, as one table: each row is the --port value it
// takes, how it opens, and its help text. Both programs' --help, the README
// and the man pages describe --port from this table (a test checks them).
#include <memory>
#include <span>
#include <string>

#include "backends/PortFactory.h"
#include "sim/SimKeys.h"

namespace zandor {

struct PortBackend {
    const char* spec;   // as written after --port: "auto", "NAME", "sim[:KEY=VALUE,...]"
    bool (*matches)(const std::string& spec);
    // Opens the port; see OpenPortSpec for vcdPath and fallBack.
    PortChoice (*open)(const std::string& spec, const std::string& vcdPath, bool fallBack);
    const char* help;   // how it opens, one sentence
};

std::span<const PortBackend> PortBackends();

class SimulatedBoard;

// The simulated board with `options` (the part after "sim:"), with
// vcd=vcdPath added when one is given, as the simulated board's own result.
struct SimBoardOpened;
SimBoardOpened CreateSimulatedBoard(std::string options, const std::string& vcdPath);

// The --port paragraph of a --help text, wrapped to 80 columns. `autoNote`
// says what the program does when auto opens no port, `simNote` what else
// it does with the simulated board.
std::string PortHelp(const std::string& autoNote, const std::string& simNote = "");

} // namespace zandor
