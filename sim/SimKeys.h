#pragma once
// The simulated board's options (sim:KEY=VALUE,...) as one table: the
// option parser names them in its errors, and the --port help, the README
// and the man pages describe them from it.
#include <span>
#include <string>

namespace zandor {

struct SimKey {
    const char* key;
    const char* values;
    const char* help;
};

std::span<const SimKey> SimKeys();
// "chip, file, time, probe, log, vcd, fault"
std::string SimKeyNames();

} // namespace zandor
