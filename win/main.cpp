// zandor.exe and zandor2.exe: the window on Windows, built twice; they
// differ only in the timing profile given to it.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/WindowStart.h"
#include "words/FailureWords.h"
#include "backends/PortFactory.h"
#include "platform/Files.h"
#include "platform/WideText.h"
#include "win/WinDialogs.h"
#include "win/WinView.h"
#include "words/PortWords.h"

// ZANDOR_PROGRAM_NAME, ZANDOR_SHORT_TIMING and ZANDOR_CONTACT come from the
// build (each window program is this file compiled with its own).

namespace {

// A window program started from Explorer has no console: what it has to
// say goes to its standard output or error when they lead somewhere (a
// command prompt's redirection, a test), else into a box.
bool Leads(DWORD which)
{
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

void Tell(const std::string& text, bool error)
{
    if (Leads(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE)) {
        std::fputs(text.c_str(), error ? stderr : stdout);
        std::fflush(error ? stderr : stdout);
        return;
    }
    MessageBoxW(nullptr, zandor::Wide(text).c_str(), zandor::Wide(ZANDOR_PROGRAM_NAME).c_str(),
                MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

// One line on standard error, when it leads somewhere (no box: the window
// or a box of its own tells the user too).
void Line(const std::string& text)
{
    if (Leads(STD_ERROR_HANDLE)) {
        std::fprintf(stderr, "%s: %s\n", ZANDOR_PROGRAM_NAME, text.c_str());
        std::fflush(stderr);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args = zandor::ProgramArguments(argc, argv);
    zandor::AppOptions options;
    if (const std::optional<zandor::Failure> refused = zandor::ParseAppOptions(args, options)) {
        const std::string error = zandor::FailureText(*refused, zandor::FaultReader::Window);
        Tell(std::string(ZANDOR_PROGRAM_NAME) + ": " + error + "\n" + zandor::AppUsage(ZANDOR_PROGRAM_NAME), true);
        return 2;
    }
    if (options.help) {
        Tell(zandor::AppUsage(ZANDOR_PROGRAM_NAME), false);
        return 0;
    }
    if (options.version) {
        Tell(std::string(ZANDOR_PROGRAM_NAME) + " " + ZANDOR_VERSION + "\n", false);
        return 0;
    }

    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);

    // A trace or dump that cannot be written ends the program before the
    // board is touched.
    auto refuse = [](const std::string& text) {
        Line(text);
        MessageBoxW(nullptr, zandor::Wide(text).c_str(), zandor::Wide(ZANDOR_PROGRAM_NAME).c_str(),
                    MB_OK | MB_ICONERROR);
        return 2;
    };
    zandor::win::WinDialogs dialogs(ZANDOR_PROGRAM_NAME);
    // The clock is measured in the real-time priority class with the thread
    // time-critical, before the port is opened.
    zandor::WindowStart start = zandor::StartWindow(
        options, {ZANDOR_PROGRAM_NAME, ZANDOR_SHORT_TIMING != 0, ZANDOR_CONTACT, Line}, dialogs);
    if (!start.refusal.empty())
        return refuse(start.refusal);
    zandor::PortChoice& port = start.port;
    zandor::FormConfig& config = start.config;

    zandor::win::WinView form(config, GetModuleHandleW(nullptr));
    dialogs.setOwner(form.window());
    form.start(SW_SHOWNORMAL);
    // A file named on the command line is opened as Open opens it, once the
    // window stands.
    if (!options.file.empty())
        form.post([&form, &options] { form.model().openAtStart(options.file); });
    const int status = form.run();
    if (const std::string problem = zandor::FailuresText(port.io->finish(), zandor::FaultReader::Cli);
        !problem.empty()) {
        Line(problem);
        return 2;
    }
    return status;
}
