// zandor-cli: the chip commands of the zandor window from the command line.
#include <unistd.h>

#include "cli/CliMain.h"
#include "cli/Interrupt.h"
#include "image/RunAndWait.h"
#include "image/StatePaths.h"

int main(int argc, char** argv)
{
    zandor::cli::InstallInterruptHandlers();
    zandor::cli::CliEnvironment env;
    env.errIsTerminal = isatty(STDERR_FILENO) != 0;
    // The folder of the disassembler: beside the program, or libexec/zandor/ when installed.
    const std::string d51 = zandor::FindD51(zandor::ExecutableDir());
    env.programDir = d51.substr(0, d51.rfind('/') + 1);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return zandor::cli::RunCli(args, env);
}
