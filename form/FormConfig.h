#pragma once
#include <functional>
#include <string>

#include "platform/StatePaths.h"
#include "port/PortIo.h"
#include "chip/TimingProfile.h"
#include "port/Trace.h"

namespace zandor {

class Dialogs;

// What the window is given at start: where it lives, its timing profile, the
// port it drives and how it talks to the user.
struct FormConfig {
    std::string programDir;                 // directory of the executable, trailing '/'
    const TimingProfile* profile = &kStandardTiming;
    PortIo* portIo = nullptr;
    TraceSink* trace = nullptr;
    Dialogs* dialogs = nullptr;
    std::function<double()> measureMhz;     // MeasureCpuMhz when empty
    std::string contact = "zandor@users.noreply.github.com";
    std::string startupProblem;             // a port that could not be opened, told once at start
    // The board is the simulated one (asked for, or in place of a port that
    // could not be opened): the caption says so as long as the window runs.
    bool simulatedBoard = false;
    std::string programName = "zandor";
    // A signal ended a chip command: one line saying what the chip holds
    // (the program writes it to standard error).
    std::function<void(const std::string&)> tellStop;
    // Where markers, scratch files and d51.exe are; when its programDir is
    // empty, everything is in programDir (a build folder, a portable copy).
    StatePaths places;
};

} // namespace zandor
