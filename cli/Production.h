#pragma once
// zandor-cli production FILE: chip after chip on one board or several at
// once, each chip through the strict signature check, erase, write, verify,
// its serial number and the lock bits, with one log line a chip.
#include <cstdio>

#include "cli/CliMain.h"
#include "cli/CliOptions.h"
#include "cli/Console.h"

namespace zandor::cli {

// The whole production run; the exit status: 0 every chip passed, 1 a chip
// failed, 2 the run was refused or could not go on (a board, the counter
// file, the log). A stop signal ends it with every board idle.
int RunProduction(const CliOptions& o, const CliEnvironment& env, Console& console);

} // namespace zandor::cli
