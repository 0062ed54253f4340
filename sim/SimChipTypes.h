#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "chip/ChipIdentity.h"
#include "sim/ChipPins.h"

namespace zandor::sim {

// The board's socket: the package family of the chip in it.
using Socket = Family;

// The chips the board takes, as their datasheets describe them. The code
// memory is where the 20-pin counter wraps.
struct SimChipType : ChipIdentity {
    constexpr SimChipType(const ChipIdentity& id, Level vpp, uint16_t sigAddress, uint8_t sigLength,
                          std::array<uint8_t, 3> sig)
        : ChipIdentity(id), programVpp(vpp), signatureAddress(sigAddress), signatureLength(sigLength), signature(sig) {}
    Socket socket() const { return family; }
    Level programVpp;      // RST/VPP or EA/VPP level of the programming modes
    // Read-signature mode: the bytes the chip shows from signatureAddress on.
    uint16_t signatureAddress;
    uint8_t signatureLength;
    std::array<uint8_t, 3> signature;
};

inline constexpr std::array<SimChipType, 5> kSimChipTypes{{
    {kChipTypes[0], Level::V12, 0x030, 3, {0x1E, 0x51, 0xFF}},
    {kChipTypes[1], Level::High, 0x030, 3, {0x1E, 0x51, 0x05}},   // programs with VPP at logic H
    {kChipTypes[2], Level::V12, 0x000, 2, {0x1E, 0x11, 0xFF}},
    {kChipTypes[3], Level::V12, 0x000, 2, {0x1E, 0x21, 0xFF}},
    {kChipTypes[4], Level::V12, 0x000, 2, {0x1E, 0x41, 0xFF}},
}};

inline constexpr std::string_view kDefaultSimChip = "AT89C2051";

// The type of that name (any case), or nullptr.
const SimChipType* FindSimChipType(std::string_view name);


} // namespace zandor::sim
