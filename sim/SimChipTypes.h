#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/ChipPins.h"

namespace zandor::sim {

enum class Socket : uint8_t { Pin20, Pin40 };

// The chips the board takes, as their datasheets describe them.
struct SimChipType {
    std::string_view name;
    Socket socket;
    uint16_t memory;       // code memory in bytes; the 20-pin counter wraps here
    Level programVpp;      // RST/VPP or EA/VPP level of the programming modes
    bool hasLockBit3;
    // Read-signature mode: the bytes the chip shows from signatureAddress on.
    uint16_t signatureAddress;
    uint8_t signatureLength;
    std::array<uint8_t, 3> signature;
};

inline constexpr std::array<SimChipType, 5> kSimChipTypes{{
    {"AT89C51-12V", Socket::Pin40, 4096, Level::V12, true, 0x030, 3, {0x1E, 0x51, 0xFF}},
    {"AT89C51-5V", Socket::Pin40, 4096, Level::High, true, 0x030, 3, {0x1E, 0x51, 0x05}},   // programs with VPP at logic H
    {"AT89C1051", Socket::Pin20, 1024, Level::V12, false, 0x000, 2, {0x1E, 0x11, 0xFF}},
    {"AT89C2051", Socket::Pin20, 2048, Level::V12, false, 0x000, 2, {0x1E, 0x21, 0xFF}},
    {"AT89C4051", Socket::Pin20, 4096, Level::V12, false, 0x000, 2, {0x1E, 0x41, 0xFF}},
}};

inline constexpr std::string_view kDefaultSimChip = "AT89C2051";

// The type of that name (upper or lower case alike), or nullptr.
const SimChipType* FindSimChipType(std::string_view name);

// "AT89C51-12V, AT89C51-5V, AT89C1051, AT89C2051, AT89C4051", for messages.
std::string SimChipNames();

} // namespace zandor::sim
