#pragma once
// The chip types as the chip commands drive them: each type's identity and
// the bytes its erase, programming and lock sequences send.
#include <array>
#include <cstdint>
#include <string_view>

#include "chip/ChipIdentity.h"

namespace zandor {

struct DevicePart : ChipIdentity {
    constexpr DevicePart(const ChipIdentity& id, uint8_t erase, uint8_t addrNibble, std::array<uint8_t, 3> locks)
        : ChipIdentity(id), eraseByte(erase), addrHighNibble(addrNibble), lockBytes(locks) {}
    uint8_t eraseByte;             // first byte of the erase (40-pin: 0x40 / 0xC0)
    uint8_t addrHighNibble;        // 40-pin programming: upper nibble of the address high byte
    std::array<uint8_t, 3> lockBytes; // first byte of the lock sequence of bits 1, 2, 3 (0: no such bit)
};

inline constexpr std::string_view kNoSelect = "   No Select";

inline constexpr std::array<DevicePart, 5> kDeviceParts{{
    {kChipTypes[0], 0x40, 0x30, {0x70, 0x40, 0x60}},
    {kChipTypes[1], 0xC0, 0xB0, {0xF0, 0xC0, 0xE0}},
    {kChipTypes[2], 0x40, 0, {0xCC, 0xC0, 0}},
    {kChipTypes[3], 0x40, 0, {0xCC, 0xC0, 0}},
    {kChipTypes[4], 0x40, 0, {0xCC, 0xC0, 0}},
}};

// The chip type of that name (any case); nullptr for "   No Select" or any
// other text.
constexpr const DevicePart* FindDevicePart(std::string_view name)
{
    const int i = ChipTypeIndex(name);
    return i < 0 ? nullptr : &kDeviceParts[static_cast<size_t>(i)];
}

} // namespace zandor
