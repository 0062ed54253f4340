#include "sim/SimChip.h"

#include <algorithm>
#include <array>

#include "base/Hex.h"

namespace zandor::sim {

namespace {

// The flash programming modes of both families by their four mode pins
// (20-pin P3.3 P3.4 P3.5 P3.7, 40-pin P2.6 P2.7 P3.6 P3.7). Read code and
// read signature want VPP at H and PROG high; the others want the chip's
// programming VPP and act on a PROG pulse. 40-pin chips also want RST H and
// PSEN L throughout.
struct ModeRow {
    ChipMode mode;
    uint8_t pins;
};

constexpr std::array<ModeRow, 7> kModeTable{{
    {ChipMode::WriteCode, 0b0111},
    {ChipMode::ReadCode, 0b0011},
    {ChipMode::ReadSignature, 0b0000},
    {ChipMode::LockBit1, 0b1111},
    {ChipMode::LockBit2, 0b1100},
    {ChipMode::LockBit3, 0b1010},   // 40-pin only
    {ChipMode::ChipErase, 0b1000},
}};

// Where the counter stands before the first rising edge of RST: anywhere; the
// model takes a fixed address that is not 000H.
constexpr uint16_t kPowerUpCounter = 0x2A5;

// A chip with lock bits 1 and 2 answers every read with this byte.
constexpr uint8_t kLockedReadByte = 0x00;

// Read-signature mode at an address beyond the signature bytes: the
// datasheets say nothing; the model shows this byte.
constexpr uint8_t kNoSignatureByte = 0xFF;

bool IsReadMode(ChipMode mode) { return mode == ChipMode::ReadCode || mode == ChipMode::ReadSignature; }

// P1.0 and P1.1 of the 20-pin chips have no internal pull-ups: their 1s
// float like the open-drain P0 of the 40-pin chips.
constexpr uint8_t kPin20PullUps = 0xFC;

uint8_t LockBitOf(ChipMode mode)
{
    switch (mode) {
    case ChipMode::LockBit1: return 1;
    case ChipMode::LockBit2: return 2;
    case ChipMode::LockBit3: return 4;
    default: return 0;
    }
}

} // namespace

const char* ModeName(ChipMode mode)
{
    switch (mode) {
    case ChipMode::None: return "no mode";
    case ChipMode::WriteCode: return "write code";
    case ChipMode::ReadCode: return "read code";
    case ChipMode::ReadSignature: return "read signature";
    case ChipMode::LockBit1: return "lock bit 1";
    case ChipMode::LockBit2: return "lock bit 2";
    case ChipMode::LockBit3: return "lock bit 3";
    case ChipMode::ChipErase: return "chip erase";
    }
    return "?";
}

SimChip::SimChip(const SimChipType& type, SimLog& log)
    : type_(&type), log_(&log), memory_(type.memory, 0xFF),
      counter_(static_cast<uint16_t>(kPowerUpCounter % type.memory))
{
}

void SimChip::setMemory(const std::vector<uint8_t>& bytes)
{
    std::fill(memory_.begin(), memory_.end(), 0xFF);
    std::copy_n(bytes.begin(), std::min(bytes.size(), memory_.size()), memory_.begin());
    dirty_ = true;
}

void SimChip::setLockBits(uint8_t bits)
{
    lockBits_ = static_cast<uint8_t>(bits & (type_->hasLockBit3 ? 7 : 3));
    dirty_ = true;
}

ChipMode SimChip::armedMode(const ChipPins& p) const
{
    if (type_->socket() == Socket::Pin40 && !(p.rst && !p.psen))
        return ChipMode::None;
    for (const auto& row : kModeTable) {
        if (row.pins != p.modePins || IsReadMode(row.mode))
            continue;
        if (row.mode == ChipMode::LockBit3 && !type_->hasLockBit3)
            return ChipMode::None;
        return p.vpp == type_->programVpp ? row.mode : ChipMode::None;
    }
    return ChipMode::None;
}

ChipMode SimChip::decode(const ChipPins& p) const
{
    const bool enabled = type_->socket() == Socket::Pin20 || (p.rst && !p.psen);
    if (enabled && p.vpp == Level::High && p.prog)
        for (const auto& row : kModeTable)
            if (IsReadMode(row.mode) && row.pins == p.modePins)
                return row.mode;
    return armedMode(p);
}

uint16_t SimChip::address(const ChipPins& p) const
{
    if (type_->socket() == Socket::Pin20)
        return counter_;
    return static_cast<uint16_t>(p.address % type_->memory);
}

void SimChip::powerUp(const ChipPins& pins, int64_t nowNs)
{
    pins_ = pins;
    mode_ = decode(pins);
    xtalRiseNs_ = nowNs;
    if (type_->socket() == Socket::Pin20)
        say(nowNs, "power-up: address counter at " + UpperHex(counter_, 3) + " until RST rises");
}

void SimChip::apply(const ChipPins& p, int64_t now)
{
    const ChipPins old = pins_;
    pins_ = p;

    if (type_->programVpp == Level::High && p.vpp == Level::V12 && old.vpp != Level::V12)
        say(now, "12 V on VPP of a part that programs at 5 V: it takes no programming mode");

    if (type_->socket() == Socket::Pin20) {
        if (old.vpp == Level::Low && p.vpp != Level::Low) {
            counter_ = 0;
            say(now, "RST rises: address counter reset to 000");
        }
        if (!old.xtal1 && p.xtal1)
            xtalRiseNs_ = now;
        if (old.xtal1 && !p.xtal1) {
            const int64_t width = now - xtalRiseNs_;
            if (width >= kXtal1PulseMinNs) {
                counter_ = static_cast<uint16_t>((counter_ + 1) % type_->memory);
                say(now, "XTAL1 pulse: address counter " + UpperHex(counter_, 3));
            } else {
                say(now, "violation: XTAL1 pulse of " + Duration(width) + " is shorter than "
                             + Duration(kXtal1PulseMinNs) + ": the counter stays at " + UpperHex(counter_, 3));
            }
        }
    }

    if (old.prog && !p.prog)
        startPulse(p, now);
    else if (!old.prog && p.prog)
        endPulse(old, now);
    else if (!p.prog && pulse_.active && armedMode(p) != pulse_.mode)
        pulse_.spoiled = true;

    const ChipMode m = decode(p);
    if (m != mode_) {
        mode_ = m;
        say(now, std::string("mode: ") + ModeName(m));
    }
}

uint8_t SimChip::signatureByte(uint16_t address) const
{
    const unsigned index = static_cast<unsigned>(address) - type_->signatureAddress;
    return index < type_->signatureLength ? type_->signature[index] : kNoSignatureByte;
}

ChipDrive SimChip::drive() const
{
    if (!IsReadMode(mode_))
        return {};
    // In this model the lock bits guard the code only: the signature stays readable.
    const bool readLocked = (lockBits_ & 3) == 3;
    const uint8_t byte = mode_ == ChipMode::ReadSignature ? signatureByte(address(pins_))
                         : readLocked                     ? kLockedReadByte
                                                          : memory_[address(pins_)];
    ChipDrive d;
    d.low = static_cast<uint8_t>(~byte);
    d.high = type_->socket() == Socket::Pin20 ? static_cast<uint8_t>(byte & kPin20PullUps) : 0;
    return d;
}

void SimChip::startPulse(const ChipPins& p, int64_t now)
{
    pulse_ = Pulse{true, now, armedMode(p), now < busyUntilNs_, false};
}

void SimChip::endPulse(const ChipPins& during, int64_t now)
{
    if (!pulse_.active)
        return;
    pulse_.active = false;
    const int64_t width = now - pulse_.startNs;
    const ChipMode mode = pulse_.mode;
    if (mode == ChipMode::None) {
        say(now, "PROG pulse of " + Duration(width) + " in no programming mode: nothing happens");
        return;
    }
    if (pulse_.spoiled || armedMode(during) != mode) {
        say(now, std::string("violation: the mode changed during the PROG pulse: ") + ModeName(mode) + " lost");
        return;
    }
    if (pulse_.busy) {
        say(now, std::string("violation: PROG pulse during the write cycle: ") + ModeName(mode) + " lost");
        return;
    }
    switch (mode) {
    case ChipMode::WriteCode: program(during, width, now); break;
    case ChipMode::LockBit1:
    case ChipMode::LockBit2:
    case ChipMode::LockBit3: lock(mode, width, now); break;
    case ChipMode::ChipErase: erase(width, now); break;
    default: break;
    }
}

bool SimChip::pulseWidthOk(const char* what, int64_t width, int64_t now)
{
    if (width >= kProgPulseMinNs && width <= kProgPulseMaxNs)
        return true;
    say(now, std::string("violation: PROG pulse of ") + Duration(width) + " is "
                 + (width < kProgPulseMinNs ? "shorter than 1 us" : "longer than 110 us") + ": " + what + " lost");
    return false;
}

void SimChip::program(const ChipPins& during, int64_t width, int64_t now)
{
    const uint16_t a = address(during);
    const std::string what = "byte " + UpperHex(during.data, 2) + " at " + UpperHex(a, 3);
    if (!pulseWidthOk(what.c_str(), width, now))
        return;
    if (lockBits_ & 1) {
        say(now, "lock bit 1 is set: programming disabled, " + what + " lost");
        return;
    }
    const uint8_t before = memory_[a];
    memory_[a] = static_cast<uint8_t>(before & during.data);
    dirty_ = true;
    busyUntilNs_ = now + kWriteCycleNs;
    std::string text = "programmed " + what;
    if (memory_[a] != during.data)
        text += " over " + UpperHex(before, 2) + ": holds " + UpperHex(memory_[a], 2);
    say(now, text);
}

void SimChip::lock(ChipMode mode, int64_t width, int64_t now)
{
    if (!pulseWidthOk(ModeName(mode), width, now))
        return;
    lockBits_ = static_cast<uint8_t>(lockBits_ | LockBitOf(mode));
    dirty_ = true;
    say(now, std::string(ModeName(mode)) + " programmed");
}

void SimChip::erase(int64_t width, int64_t now)
{
    if (width >= kErasePulseNs) {
        std::fill(memory_.begin(), memory_.end(), 0xFF);
        lockBits_ = 0;
        dirty_ = true;
        say(now, "chip erased (pulse " + Duration(width) + "), lock bits cleared");
        return;
    }
    // The erase stops where the pulse ends: the cells up to there are blank,
    // the rest and the lock bits keep their charge.
    const auto done = static_cast<size_t>(static_cast<int64_t>(memory_.size()) * width / kErasePulseNs);
    std::fill_n(memory_.begin(), done, 0xFF);
    dirty_ = true;
    say(now, "violation: erase pulse of " + Duration(width) + " is shorter than 10 ms: erase incomplete, "
                 + std::to_string(done) + " of " + std::to_string(memory_.size()) + " bytes blank, lock bits kept");
}

} // namespace zandor::sim
