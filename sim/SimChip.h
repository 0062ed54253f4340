#pragma once
#include <cstdint>
#include <vector>

#include "sim/ChipPins.h"
#include "sim/SimChipTypes.h"
#include "sim/SimLog.h"

namespace zandor::sim {

// Datasheet timing of the flash, in ns.
inline constexpr int64_t kProgPulseMinNs = 1000;         // PROG pulse width 1 us ..
inline constexpr int64_t kProgPulseMaxNs = 110000;       // .. 110 us
inline constexpr int64_t kWriteCycleNs = 2000000;        // self-timed byte write, at most 2.0 ms
inline constexpr int64_t kErasePulseNs = 10000000;       // chip erase needs a 10 ms pulse
inline constexpr int64_t kXtal1PulseMinNs = 200;         // 20-pin counter step: XTAL1 high at least 200 ns

enum class ChipMode : uint8_t { None, WriteCode, ReadCode, ReadSignature, LockBit1, LockBit2, LockBit3, ChipErase };

const char* ModeName(ChipMode mode);

// One AT89C chip in the socket, driven through its pins. Both families share
// the mode table; the 20-pin chips address through their internal counter
// (reset on the rising edge of RST, stepped by XTAL1), the 40-pin chips by
// A0..A11. Everything the chip does is told to the log.
class SimChip {
public:
    SimChip(const SimChipType& type, SimLog& log);

    const SimChipType& type() const { return *type_; }

    // The pins as they stand at power-up: no edges are seen.
    void powerUp(const ChipPins& pins, int64_t nowNs);
    // The pins as they stand from `nowNs` on; edges since the last call act.
    void apply(const ChipPins& pins, int64_t nowNs);

    // What the chip drives on its data port: the byte at the address in
    // read-code mode, the signature byte at the address in read-signature
    // mode, nothing otherwise.
    ChipDrive drive() const;

    const std::vector<uint8_t>& memory() const { return memory_; }
    void setMemory(const std::vector<uint8_t>& bytes);
    uint8_t lockBits() const { return lockBits_; }   // bit0 = lock bit 1, bit1 = lock bit 2, bit2 = lock bit 3
    void setLockBits(uint8_t bits);

    // The mode the pins select now, and whether a PROG pulse is being held.
    ChipMode mode() const { return mode_; }
    bool pulseHeld() const { return pulse_.active; }

    // Set by every change of memory or lock bits, cleared by whoever saved them.
    bool dirty() const { return dirty_; }
    void clearDirty() { dirty_ = false; }

private:
    ChipMode decode(const ChipPins& p) const;         // the mode the pins select
    ChipMode armedMode(const ChipPins& p) const;      // the programming mode a pulse would act in
    uint16_t address(const ChipPins& p) const;
    uint8_t signatureByte(uint16_t address) const;
    void startPulse(const ChipPins& p, int64_t now);
    void endPulse(const ChipPins& during, int64_t now);
    void program(const ChipPins& during, int64_t width, int64_t now);
    void lock(ChipMode mode, int64_t width, int64_t now);
    void erase(int64_t width, int64_t now);
    bool pulseWidthOk(const char* what, int64_t width, int64_t now);
    void say(int64_t now, const std::string& text) { log_->event(now, text); }

    const SimChipType* type_;
    SimLog* log_;
    std::vector<uint8_t> memory_;
    uint8_t lockBits_ = 0;
    bool dirty_ = false;

    ChipPins pins_;
    ChipMode mode_ = ChipMode::None;
    uint16_t counter_ = 0;
    int64_t xtalRiseNs_ = 0;
    int64_t busyUntilNs_ = 0;

    struct Pulse {
        bool active = false;
        int64_t startNs = 0;
        ChipMode mode = ChipMode::None;
        bool busy = false;      // began during the write cycle
        bool spoiled = false;   // the mode changed while it was held
    } pulse_;
};

} // namespace zandor::sim
