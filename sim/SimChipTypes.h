#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/ChipTypes.h"
#include "sim/ChipPins.h"

namespace zandor::sim {

// The board's socket: the package family of the chip in it.
using Socket = Family;

// The chips the board takes, as their datasheets describe them: the types
// of the table of types (base/ChipTypes.h), whose names, packages and code
// memory the board takes from there. What a chip shows in read-signature
// mode and the level it programs at are the board's own copy of the
// datasheets, not the table's: the board checks what the chip commands do
// with those facts (a test checks that the copies agree). The code memory
// is where the 20-pin counter wraps.
struct SimChipType : ChipIdentity {
    consteval SimChipType(std::string_view type, Level vpp, uint16_t sigAddress, uint8_t sigLength,
                          std::array<uint8_t, 3> sig)
        : ChipIdentity(ChipTypeNamed(type)), programVpp(vpp), signatureAddress(sigAddress), signatureLength(sigLength),
          signature(sig) {}
    Socket socket() const { return family; }
    Level programVpp;      // RST/VPP or EA/VPP level of the programming modes
    // Read-signature mode: the bytes the chip shows from signatureAddress on.
    uint16_t signatureAddress;
    uint8_t signatureLength;
    std::array<uint8_t, 3> signature;
};

inline constexpr std::array<SimChipType, 5> kSimChipTypes{{
    {"AT89C51-12V", Level::V12, 0x030, 3, {0x1E, 0x51, 0xFF}},
    {"AT89C51-5V", Level::High, 0x030, 3, {0x1E, 0x51, 0x05}},   // programs with VPP at logic H
    {"AT89C1051", Level::V12, 0x000, 2, {0x1E, 0x11, 0xFF}},
    {"AT89C2051", Level::V12, 0x000, 2, {0x1E, 0x21, 0xFF}},
    {"AT89C4051", Level::V12, 0x000, 2, {0x1E, 0x41, 0xFF}},
}};

// Every type of the table, once.
consteval bool EveryTypeOnce()
{
    if (kSimChipTypes.size() != kChipTypes.size())
        return false;
    for (const auto& t : kChipTypes) {
        int n = 0;
        for (const auto& s : kSimChipTypes)
            n += s.name == t.name;
        if (n != 1)
            return false;
    }
    return true;
}
static_assert(EveryTypeOnce(), "the board takes each type of kChipTypes once");

inline constexpr std::string_view kDefaultSimChip = "AT89C2051";

// The type of that name (any case), or nullptr.
const SimChipType* FindSimChipType(std::string_view name);


} // namespace zandor::sim
