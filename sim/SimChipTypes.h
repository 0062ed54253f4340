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
    constexpr SimChipType(const ChipIdentity& id, Level vpp) : ChipIdentity(id), programVpp(vpp) {}
    Socket socket() const { return family; }
    Level programVpp;      // RST/VPP or EA/VPP level of the programming modes
};

inline constexpr std::array<SimChipType, 5> kSimChipTypes{{
    {kChipTypes[0], Level::V12},
    {kChipTypes[1], Level::High},   // programs with VPP at logic H
    {kChipTypes[2], Level::V12},
    {kChipTypes[3], Level::V12},
    {kChipTypes[4], Level::V12},
}};

inline constexpr std::string_view kDefaultSimChip = "AT89C2051";

// The type of that name (any case), or nullptr.
const SimChipType* FindSimChipType(std::string_view name);


} // namespace zandor::sim
