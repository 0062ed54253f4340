// zandor-cli: the chip commands of the zandor window from the command line.
#include <unistd.h>

#include "cli/CliMain.h"
#include "cli/Interrupt.h"
#include "image/RunAndWait.h"

int main(int argc, char** argv)
{
    zandor::cli::InstallInterruptHandlers();
    zandor::cli::CliEnvironment env;
    env.errIsTerminal = isatty(STDERR_FILENO) != 0;
    env.programDir = zandor::ExecutableDir();
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return zandor::cli::RunCli(args, env);
}
