#pragma once
// The parallel port of the system the program runs on: libieee1284 on
// Linux (port/Ieee1284Port.cpp), the InpOut32 port I/O DLL on Windows
// (port/ParallelPort_windows.cpp). What the table of backends opens for
// "auto" and a port name.
#include <memory>
#include <optional>
#include <string>

#include "port/PortDiagnosis.h"
#include "port/PortIo.h"

namespace zandor {

// A claimed port, released and closed on destruction.
struct OpenResult {
    std::unique_ptr<PortIo> port;   // nullptr when no port could be opened
    std::optional<Failure> failure; // why not (DiagnosePort), e.g. PortNoPermission for /dev/parport0
    bool portsExist = false;        // a port exists but could not be opened (permission, busy)
};

// The --port help of "auto" and of a port name, for this system's backend
// (libieee1284 on Linux, the port I/O DLL on Windows).
extern const char* const kAutoPortHelp;
extern const char* const kNamedPortHelp;

// "auto": the port at base 0x378, else the first port found; or a port name
// such as "parport0" (Windows: lpt1, or a base address such as 0x378).
// `roots` says where the system's view is read when telling why no port
// opened (Linux).
OpenResult OpenParallelPort(const std::string& name, const SystemRoots& roots = {});

} // namespace zandor
