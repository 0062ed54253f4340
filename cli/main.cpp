// zandor-cli: the chip commands of the zandor window from the command line.
#include "cli/CliMain.h"
#include "platform/ErrorTerminal.h"
#include "platform/Files.h"
#include "platform/OwnConsole.h"
#include "platform/RunAndWait.h"
#include "platform/StatePaths.h"
#include "platform/StopSignals.h"

int main(int argc, char** argv)
{
    zandor::InstallStopSignals();
    zandor::SetUpConsole();
    zandor::cli::CliEnvironment env;
    const zandor::ErrorTerminal terminal = zandor::SetUpErrorTerminal();
    env.errIsTerminal = terminal.isTerminal;
    env.errTerminal = {terminal.columns, terminal.clearsLine};
    // The disassembler: beside the program, or in libexec/zandor/ when installed.
    env.d51Places = zandor::D51Places(zandor::ExecutableDir());
    env.aloneOnOwnConsole = zandor::AloneOnOwnConsole();
    env.waitForKey = zandor::WaitForKeyOnConsole;
    const std::vector<std::string> args = zandor::ProgramArguments(argc, argv);
    const int status = zandor::cli::RunCli(args, env);
    // Ended by a signal: the run stopped at a safe point with the board left
    // idle, and the shell learns which signal it was (130 for Ctrl-C).
    if (const int sig = zandor::StopSignal())
        return 128 + sig;
    return status;
}
