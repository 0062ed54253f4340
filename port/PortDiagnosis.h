#pragma once
// Why no parallel port opened, told so that the user can fix it. The case is
// read from the system (the ports the kernel knows in /sys/class/parport,
// the device nodes /dev/parport*, the loaded drivers in /sys/module, the
// processes holding a node in /proc) together with libieee1284's answer.
#include <string>

#include "base/Failure.h"

namespace zandor {

enum class PortTrouble {
    NoDriver,     // no parallel port driver loaded (parport_pc, or ppdev for the device nodes)
    NoPort,       // the driver is loaded and found no port
    Permission,   // a port exists but this user may not open it
    Busy,         // a port exists but another program holds it
    Other,        // none of these: libieee1284's own words
};

// Where the system's view is read; tests point these at fake trees.
struct SystemRoots {
    std::string sys = "/sys";
    std::string dev = "/dev";
    std::string proc = "/proc";
};

// What the attempt to open a port said.
struct OpenAttempt {
    std::string port;     // the port tried, e.g. "/dev/parport0" or "parport0 at 0x378"; empty when none was listed
    int ieeeError = 0;    // libieee1284's error code (E1284_*), 0 when no port was listed
    int sysError = 0;     // errno after the failing call
    Failure other;        // what libieee1284 said, for the Other case (a Port failure)
    std::string name;     // libieee1284's name of the port tried ("parport0"), "" when it has none
};

struct PortDiagnosis {
    PortTrouble trouble = PortTrouble::Other;
    Failure failure;      // what is wrong (words/PortWords.cpp says it, with what to do)
    // A port exists but cannot be opened (no permission, or busy).
    bool portExists() const { return trouble == PortTrouble::Permission || trouble == PortTrouble::Busy; }
};

PortDiagnosis DiagnosePort(const OpenAttempt& attempt, const SystemRoots& roots = {});

} // namespace zandor
