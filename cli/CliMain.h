#pragma once
// The whole run of zandor-cli, from the arguments to the exit status, with
// its streams and its directory handed in, so tests can run it in-process.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli/Progress.h"

namespace zandor::cli {

struct CliEnvironment {
    std::FILE* in = stdin;        // production reads the operator's Enter from here
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool errIsTerminal = false;   // the progress bar is drawn only on a terminal
    BarTerminal errTerminal;      // its width, and how a line is cleared there
    std::vector<std::string> d51Places;   // where d51.exe is looked for, in order
    // Started by a double click in Explorer: alone on a console window that
    // closes when the program ends. A run without arguments then shows the
    // help and waits for a key (waitForKey) instead of vanishing.
    bool aloneOnOwnConsole = false;
    std::function<void()> waitForKey;
};

// The arguments without the program name. Returns the exit status: 0
// success (also the help, shown to a double click until a key is pressed), 1 differences found (verify, cwv, blank), 2 usage, file or port
// error.
int RunCli(const std::vector<std::string>& args, const CliEnvironment& env);

// The simulated board holds the chip type of --chip unless the --port
// argument names one ("sim:file=a.chip" -> "sim:file=a.chip,chip=AT89C2051").
// Other ports are returned unchanged.
std::string WithChipInSocket(const std::string& port, const std::string& chipName);

} // namespace zandor::cli
