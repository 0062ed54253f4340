// zandor-cli: the chip commands of the zandor window from the command line.
#include <unistd.h>

#include "cli/CliMain.h"
#include "image/RunAndWait.h"
#include "image/StatePaths.h"
#include "port/StopSignals.h"

int main(int argc, char** argv)
{
    zandor::InstallStopSignals();
    zandor::cli::CliEnvironment env;
    env.errIsTerminal = isatty(STDERR_FILENO) != 0;
    // The folder of the disassembler: beside the program, or libexec/zandor/ when installed.
    const std::string d51 = zandor::FindD51(zandor::ExecutableDir());
    env.programDir = d51.substr(0, d51.rfind('/') + 1);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = zandor::cli::RunCli(args, env);
    // Ended by a signal: the run stopped at a safe point with the board left
    // idle, and the shell learns which signal it was (130 for Ctrl-C).
    if (const int sig = zandor::StopSignal())
        return 128 + sig;
    return status;
}
