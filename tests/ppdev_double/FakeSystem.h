#pragma once
// What the process sees of the parallel port subsystem under the ppdev
// double: the kernel's view (/proc/sys/dev/parport, /sys/class/parport,
// /sys/module, /dev/parport0) is a small tree the double builds in its own
// folder, chosen by environment variables:
//
//   ZANDOR_PPDEV_DIR     the double's folder: the tree and calls.log (required)
//   ZANDOR_PPDEV         present (default), nodriver, noport, noppdev, eacces, ebusy,
//                        nothing (parport_pc was given an address where no port is,
//                        io=0x278, and believed the user: parport0 is there, but
//                        every register reads FF and nothing is on the wires)
//   ZANDOR_PPDEV_VANISH  N: after N ioctls on the port every ioctl fails with ENODEV
//   ZANDOR_PPDEV_SIM     options of the simulated board behind the port (chip=, file=,
//                        probe=, log=, vcd=, fault=); time is always the double's
//   ZANDOR_PPDEV_CLOCK   virtual (default): the process's monotonic clock and sleeps
//                        are the board's, so waits cost no wall time; real: untouched
//   ZANDOR_PPDEV_BASE    the port's base address (default 0x378)
//
// calls.log gets one line per call of note ("open /dev/parport0 O_RDWR",
// "ioctl PPCLAIM", ...), counts of the data and control accesses when the
// port is closed, and a line starting with "UNKNOWN" for every call the
// double does not model: the tests fail on those.
#include <cstdint>
#include <string>

namespace ppdouble {

enum class Mode { Present, NoDriver, NoPort, NoPpdev, Eacces, Ebusy, Nothing };

struct Config {
    std::string dir;
    Mode mode = Mode::Present;
    long vanishAfter = -1;
    std::string simOptions;
    bool virtualClock = true;
    unsigned long base = 0x378;
};

// Read once from the environment; the tree is built on first use.
const Config& TheConfig();
bool Active();
// True once the configuration is read (at load time). Calls that come from
// inside the C library or the sanitizer runtime before that (the clock)
// must not read it.
bool Ready();

// The path the process really opens for `path`: unchanged for paths the
// double does not own; inside the double's tree for the parallel port's
// entries (which may not exist there: the kernel has no such entry).
// `directoryOpen` says the caller opens a directory (the /dev listing).
std::string Redirect(const char* path, bool directoryOpen = false);
// True when `path` (as the program wrote it) is the port's device node.
bool IsPortNode(const char* path);

void Log(const std::string& line);
// A call the double does not model: logged and told on standard error.
void Unknown(const std::string& what);

} // namespace ppdouble
