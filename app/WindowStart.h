#pragma once
// What both window programs, the Qt one and the Win32 one, make ready
// before their window: the trace, the clock, the port and the window's
// configuration. Takes no toolkit.
#include <functional>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "backends/PortFactory.h"
#include "form/Dialogs.h"
#include "form/FormConfig.h"
#include "port/Trace.h"

namespace zandor {

struct WindowProgram {
    const char* name;      // "zandor", "zandor2"
    bool shortTiming;      // zandor2's waits
    const char* contact;   // shown by Info
    // One line on standard error, where the program has one.
    std::function<void(const std::string&)> say;
};

struct WindowStart {
    std::unique_ptr<FileTrace> trace;
    PortChoice port;
    FormConfig config;
    // A trace or port that cannot be had: the program says this and ends
    // with status 2 before the board is touched.
    std::string refusal;
};

// Opens the trace, measures the clock, opens the port and fills the
// window's configuration. When no real port can be opened the window runs
// on the simulated board, says so on standard error, and its start-up box
// says it again (a program started from the desktop has no terminal), so
// that nobody takes its "Task complete !" for a programmed chip.
WindowStart StartWindow(const AppOptions& options, const WindowProgram& program, Dialogs& dialogs);

} // namespace zandor
