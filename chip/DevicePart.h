#pragma once
// The chip types as the chip commands drive them, one row a type: its
// identity, its family's steps, the bytes its erase, programming and lock
// sequences send, and the signature it shows in read-signature mode. Looked
// up by name with FindDevicePart.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "chip/ChipFamily.h"
#include "chip/ChipIdentity.h"

namespace zandor {

// Where a type keeps its signature and what it reads there.
struct ChipSignature {
    std::string_view part;            // the type's name
    uint16_t address;                 // first signature byte: 000H (20-pin) or 030H (40-pin)
    std::span<const uint8_t> bytes;
};

struct DevicePart : ChipIdentity {
    constexpr DevicePart(const ChipIdentity& id, uint8_t erase, uint8_t addrNibble, std::array<uint8_t, 3> locks,
                         uint16_t signatureAddress, std::span<const uint8_t> signatureBytes)
        : ChipIdentity(id), steps(id.family == Family::Pin20 ? &kPin20Family : &kPin40Family), eraseByte(erase),
          addrHighNibble(addrNibble), lockBytes(locks), signature{id.name, signatureAddress, signatureBytes} {}
    const ChipFamily* steps;       // what the family does on the board
    uint8_t eraseByte;             // first byte of the erase (0x40; 40-pin 5 V: 0xC0)
    uint8_t addrHighNibble;        // 40-pin programming: upper nibble of the address high byte
    std::array<uint8_t, 3> lockBytes; // first byte of the lock sequence of bits 1, 2, 3 (0: no such bit)
    ChipSignature signature;
};

// The datasheets' signatures: AT89C1051/2051/4051 1EH and the type byte
// (11H, 21H, 41H) at 000H; AT89C51 1EH, 51H and FFH (12 V) or 05H (5 V)
// at 030H.
inline constexpr std::array<uint8_t, 3> kSignature51x12V{0x1E, 0x51, 0xFF};
inline constexpr std::array<uint8_t, 3> kSignature51x5V{0x1E, 0x51, 0x05};
inline constexpr std::array<uint8_t, 2> kSignature1051{0x1E, 0x11};
inline constexpr std::array<uint8_t, 2> kSignature2051{0x1E, 0x21};
inline constexpr std::array<uint8_t, 2> kSignature4051{0x1E, 0x41};

inline constexpr std::array<DevicePart, 5> kDeviceParts{{
    {kChipTypes[0], 0x40, 0x30, {0x70, 0x40, 0x60}, 0x030, kSignature51x12V},
    {kChipTypes[1], 0xC0, 0xB0, {0xF0, 0xC0, 0xE0}, 0x030, kSignature51x5V},
    {kChipTypes[2], 0x40, 0, {0xCC, 0xC0, 0}, 0x000, kSignature1051},
    {kChipTypes[3], 0x40, 0, {0xCC, 0xC0, 0}, 0x000, kSignature2051},
    {kChipTypes[4], 0x40, 0, {0xCC, 0xC0, 0}, 0x000, kSignature4051},
}};

// The chip type of that name (any case); nullptr for "   No Select" or any
// other text.
constexpr const DevicePart* FindDevicePart(std::string_view name)
{
    const int i = ChipTypeIndex(name);
    return i < 0 ? nullptr : &kDeviceParts[static_cast<size_t>(i)];
}

} // namespace zandor
