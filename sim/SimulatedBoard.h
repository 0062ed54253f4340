#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "port/PortIo.h"

namespace zandor {

class SimulatedBoard;

// A board made from its options, or why not: a bad option (a Port failure of
// its KEY=VALUE list) or a file that cannot be used (PortSimUnusable, with
// the simulated board's account; PortSimChipMismatch).
struct SimBoardOpened {
    std::unique_ptr<SimulatedBoard> board;   // null when `failure` is set
    std::optional<Failure> failure;
};

// The programming board with a chip in its socket, simulated at the level of
// latches, lines and pulses (the wiring is in sim/Wiring.h). It stands in for
// the real board when no parallel port can be opened, and the tests drive it.
//
// Options (the part after "sim:", comma-separated KEY=VALUE):
//   chip=NAME      AT89C51-12V, AT89C51-5V, AT89C1051, AT89C2051 (default), AT89C4051, in any case
//   file=PATH      keep the chip's memory and lock bits between runs (missing: an erased chip);
//                  one program at a time: another one using the file is refused; %n in PATH
//                  stands for the chip's number in a production run (nextChip), from 1
//   probe=KIND     bidi (default), spp (output-only port), nopullup (no pull-ups on the data lines)
//   time=KIND      real (default): the model clock is the host's, the program really waits and
//                  every register access takes a real port's 1 us; virtual: the program's
//                  waits move the model clock and take no wall time (1 ns a Delay step)
//   log=PATH       readable log of what the chip did
//   vcd=PATH       value-change dump of the data lines, the control pins, the direction bit,
//                  both latches and the 12 V, one 1-bit wire each
//   fault=KIND     stuck:D<n>=<0|1>, nochip, nochip@<n> (chip n only), droppulse:<percent>:<seed>,
//                  stall:<first>:<count>
//                  (may be given more than once)
class SimulatedBoard : public PortIo {
public:
    static SimBoardOpened create(const std::string& options);
    ~SimulatedBoard() override;   // saves file= state
    SimulatedBoard(const SimulatedBoard&) = delete;
    SimulatedBoard& operator=(const SimulatedBoard&) = delete;

    uint8_t readData() override;
    void writeData(uint8_t value) override;
    uint8_t readControl() override;
    void writeControl(uint8_t value) override;
    bool takeSleep(uint32_t ms) override;
    bool takeDelay(uint32_t factor, uint32_t steps) override;
    int64_t clockNs() override;
    void holdUntilNs(int64_t ns) override;
    bool waitsForReal() const override;
    std::string describe() const override;   // "simulated board, AT89C2051 in the socket"
    std::vector<Failure> atStopPoint() override;   // writes out the log and the dump
    std::vector<Failure> finish() override;        // the log, the dump and the chip file (keepChipFile)
    void onKeepFailure(std::function<void(const Failure&)> handler) override { onSaveFailure(std::move(handler)); }
    // The next chip in the socket: the one before is kept in its file, and
    // the new one comes from the file of its number (file=...%n...), from
    // the same file (file= without %n: the same chip put back), or erased
    // (no file=); fault=nochip@<n> leaves the socket empty for chip n.
    std::optional<Failure> nextChip() override;

    // For tests and tools.
    const std::string& chipName() const;
    std::vector<uint8_t> memory() const;       // the chip's code memory
    void setMemory(const std::vector<uint8_t>& bytes);
    uint8_t lockBits() const;                  // bit0 = lock bit 1, bit1 = lock bit 2, bit2 = lock bit 3
    void setLockBits(uint8_t bits);
    std::optional<Failure> save();             // write file= state now (PortSimChipNotKept when it fails)

    // The chip file (file=) is saved whenever the 12 V go off. A save that
    // fails is the user's business: the front-end asks after a command
    // whether the chip file holds the chip. keepChipFile() saves now when
    // the chip changed since its last save and returns PortSimChipNotKept
    // when the file does not hold the chip (nullopt without file=).
    std::optional<Failure> keepChipFile();
    // Called with the failure at each save that fails, as it happens.
    void onSaveFailure(std::function<void(const Failure&)> handler);
    double nowSeconds() const;                 // the model clock

    // What the board's signals stand at, as a logic analyser on the board
    // would see them.
    struct Signals {
        uint8_t lines;        // D0..D7 as they stand (pin levels)
        bool nStrobe, nAutoFd, nInit, nSelectIn;
        bool released;        // direction bit 5
        uint8_t latchA, latchB;
        bool vpp12;           // the 12 V switch
    };
    Signals signals() const;

    // True when the board stands as every command must leave it: the 12 V
    // off, no latch clocked and no reset held (control lines at rest), PROG
    // high with no pulse in progress, and the chip in no mode that changes it.
    // A 40-pin chip is in no mode at all (latch B holds 0x80); a 20-pin chip
    // may still be in a read mode at 5 V, which only shows a byte. Latches
    // that took no byte since power-up hold FF and count as idle (on an
    // AT89C51-5V those FF select lock bit 1 at 5 V, which only a PROG pulse
    // would act on; no program pulses outside a command). Otherwise false,
    // with what is wrong in *why.
    bool idleAndSafe(std::string* why = nullptr) const;
    // For a test that stops a board in the middle of a sequence on purpose:
    // not counted by the board audit (ZANDOR_BOARD_AUDIT).
    void leaveNotIdleOnPurpose();

private:
    struct Impl;
    explicit SimulatedBoard(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace zandor
