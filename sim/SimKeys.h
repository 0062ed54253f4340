#pragma once
// The simulated board's options (sim:KEY=VALUE,...) as one table: the
// option parser reads them by it and names them in its errors, and the
// --port help, the README and the man pages describe them from it.
#include <span>
#include <string>

#include "base/KeyOptions.h"
#include "sim/SimOptions.h"

namespace zandor {

using SimKey = KeyRule<sim::SimOptions>;

std::span<const SimKey> SimKeys();
// "chip, file, time, probe, log, vcd, fault"
std::string SimKeyNames();

} // namespace zandor
