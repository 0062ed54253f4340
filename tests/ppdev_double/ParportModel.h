#pragma once
// The kernel side of /dev/parport0 as the double shows it: ppdev's ioctls
// and the parport_pc driver's register writes, acting on the simulated
// board's wires. The driver keeps a soft copy of the control register
// (ctr) and writes the whole register on every change; a claim restores
// the device's saved control value (0x0C for a new device) and then sets
// the interrupt enable bit 4, as parport_pc does. The control lines go to
// the board as the raw register value: the board's wiring itself inverts
// Strobe, Auto Feed and Select In on their way to the pins. With no port at
// the address (ZANDOR_PPDEV=nothing) there is no board either: the kernel
// still keeps its soft copy of the control register, whose PPRCONTROL
// answers from it, but the data and status registers read FF.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>

namespace zandor {
class SimulatedBoard;
}

namespace ppdouble {

class ParportModel {
public:
    static ParportModel& instance();
    // False once the model is gone at the process's exit: late calls go
    // straight to the C library.
    static bool alive();
    ~ParportModel();

    // A file descriptor opened on /dev/parport0.
    void opened(int fd);
    bool owns(int fd) const { return handles_.count(fd) != 0; }
    void closed(int fd);
    // Returns the ioctl's result, with errno set on -1.
    int ioctl(int fd, unsigned long request, void* arg);

    // The process's monotonic clock and sleeps, when they are the board's.
    bool clockIsVirtual() const;
    int64_t nowNs();
    void sleepUntil(int64_t ns);
    // Time the process really spent waiting for events (a window between
    // commands): it passes on the board's clock too, so timers come due.
    void pass(int64_t ns);
    static int64_t realNowNs();

private:
    struct Handle {
        bool claimed = false;
        bool exclusive = false;
        uint8_t savedCtr = 0x0C;
        int mode = 0x100;   // IEEE1284_MODE_COMPAT
        int phase = 0;
    };

    ParportModel() = default;
    zandor::SimulatedBoard& board();
    bool nothingThere() const;
    void writeCtr(uint8_t value);
    void frob(uint8_t mask, uint8_t val);
    void access();
    int fail(int err);
    void count(const char* name);
    void startClock();
    void syncBoard();   // the board's clock catches up with the process's

    std::map<int, Handle> handles_;
    std::map<std::string, long> counts_;
    std::unique_ptr<zandor::SimulatedBoard> board_;
    int claimedBy_ = -1;
    // The claim's control value stands from the first claim until the
    // program's first write of a register (a release writes nothing); the
    // log says how long (-1: no claim waiting).
    int64_t claimedAtNs_ = -1;
    void firstWrite();
    uint8_t ctr_ = 0x0C;
    long ioctls_ = 0;
    bool vanished_ = false;
    std::atomic<int64_t> virtualNs_{0};
    int64_t boardEpochNs_ = 0;
};

} // namespace ppdouble
