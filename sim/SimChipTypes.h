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
};

inline constexpr std::array<SimChipType, 5> kSimChipTypes{{
    {"AT89C51-12V", Socket::Pin40, 4096, Level::V12, true},
    {"AT89C51-5V", Socket::Pin40, 4096, Level::High, true},   // programs with VPP at logic H
    {"AT89C1051", Socket::Pin20, 1024, Level::V12, false},
    {"AT89C2051", Socket::Pin20, 2048, Level::V12, false},
    {"AT89C4051", Socket::Pin20, 4096, Level::V12, false},
}};

inline constexpr std::string_view kDefaultSimChip = "AT89C2051";

// The type of that name (exact spelling), or nullptr.
const SimChipType* FindSimChipType(std::string_view name);

// "AT89C51-12V, AT89C51-5V, AT89C1051, AT89C2051, AT89C4051", for messages.
std::string SimChipNames();

} // namespace zandor::sim
