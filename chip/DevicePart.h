#pragma once
// The chip types as the chip commands drive them, one row a type of the
// table of types (base/ChipTypes.h), made from it: its identity, its
// family's steps, the bytes its erase, programming and lock sequences send,
// and the signature it shows in read-signature mode. Looked up by name with
// FindDevicePart.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "chip/ChipFamily.h"
#include "chip/ChipIdentity.h"

namespace zandor {

// Where a type keeps its signature and what it reads there.
struct ChipSignature {
    std::string_view part;            // the type's name
    uint16_t address;                 // first signature byte: 000H (20-pin) or 030H (40-pin)
    std::span<const uint8_t> bytes;
};

// What the sequences send, by how a type programs: the 20-pin chips, the
// 40-pin chips at 12 V, and at 5 V, where bit 7 of the latch-B byte keeps
// VPP at logic high instead of switching the 12 V on.
struct SequenceBytes {
    uint8_t erase;                 // first byte of the erase
    uint8_t addrHighNibble;        // 40-pin programming: upper nibble of the address high byte
    std::array<uint8_t, 3> locks;  // first byte of the lock sequence of bits 1, 2, 3 (0: no such bit)
};
inline constexpr SequenceBytes kPin20Bytes{0x40, 0, {0xCC, 0xC0, 0}};
inline constexpr SequenceBytes kPin40At12VBytes{0x40, 0x30, {0x70, 0x40, 0x60}};
inline constexpr SequenceBytes kPin40At5VBytes{0xC0, 0xB0, {0xF0, 0xC0, 0xE0}};

constexpr const SequenceBytes& SequenceBytesOf(const ChipIdentity& id)
{
    if (id.family == Family::Pin20)
        return kPin20Bytes;
    return id.programVoltage == ProgramVoltage::V5 ? kPin40At5VBytes : kPin40At12VBytes;
}

struct DevicePart : ChipIdentity {
    constexpr explicit DevicePart(const ChipIdentity& id)
        : ChipIdentity(id), steps(id.family == Family::Pin20 ? &kPin20Family : &kPin40Family),
          eraseByte(SequenceBytesOf(id).erase), addrHighNibble(SequenceBytesOf(id).addrHighNibble),
          lockBytes(SequenceBytesOf(id).locks), signature{id.name, id.signatureAt, id.signatureBytes} {}
    const ChipFamily* steps;       // what the family does on the board
    uint8_t eraseByte;             // first byte of the erase (0x40; 40-pin 5 V: 0xC0)
    uint8_t addrHighNibble;        // 40-pin programming: upper nibble of the address high byte
    std::array<uint8_t, 3> lockBytes; // first byte of the lock sequence of bits 1, 2, 3 (0: no such bit)
    ChipSignature signature;
};

// One row for each row of kChipTypes, in its order.
inline constexpr std::array<DevicePart, kChipTypes.size()> kDeviceParts =
    []<size_t... I>(std::index_sequence<I...>) {
        return std::array<DevicePart, kChipTypes.size()>{DevicePart(kChipTypes[I])...};
    }(std::make_index_sequence<kChipTypes.size()>{});

// The chip type of that name (any case); nullptr for "   No Select" or any
// other text.
constexpr const DevicePart* FindDevicePart(std::string_view name)
{
    const int i = ChipTypeIndex(name);
    return i < 0 ? nullptr : &kDeviceParts[static_cast<size_t>(i)];
}

} // namespace zandor
