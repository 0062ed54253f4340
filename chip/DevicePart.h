#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace zandor {

enum class Family { Pin40, Pin20 };

// The five chip types of the Device menu. The selected type is the text of
// the processor label; every chip command looks it up here.
struct DevicePart {
    std::string_view field;        // menu item field, e.g. "AT89C20511"
    std::string_view name;         // item caption and processor label text
    Family family;
    uint16_t memory;               // code memory in bytes
    std::string_view sizeSentence; // refusal sentence of the 20-pin types (empty for 40-pin)
    uint8_t eraseByte;             // first byte of the erase (40-pin: 0x40 / 0xC0)
    uint8_t addrHighNibble;        // 40-pin programming: upper nibble of the address high byte
    std::array<uint8_t, 3> lockBytes; // first byte of the lock sequence of bits 1, 2, 3 (0: no such bit)
    bool hasLockBit3() const { return lockBytes[2] != 0; }
    bool is20Pin() const { return family == Family::Pin20; }
};

inline constexpr std::string_view kNoSelect = "   No Select";

inline constexpr std::array<DevicePart, 5> kDeviceParts{{
    {"AT89C5112V1", "AT89C51-12V", Family::Pin40, 4096, "", 0x40, 0x30, {0x70, 0x40, 0x60}},
    {"AT89C515V1", "AT89C51-5V", Family::Pin40, 4096, "", 0xC0, 0xB0, {0xF0, 0xC0, 0xE0}},
    {"AT89C10511", "AT89C1051", Family::Pin20, 1024, " and memory size for AT89C1051 is only 1024 byte", 0x40, 0, {0xCC, 0xC0, 0}},
    {"AT89C20511", "AT89C2051", Family::Pin20, 2048, " and memory size for AT89C2051 is only 2048 byte", 0x40, 0, {0xCC, 0xC0, 0}},
    {"AT89C40511", "AT89C4051", Family::Pin20, 4096, " and memory size for AT89C4051 is only 4096 byte", 0x40, 0, {0xCC, 0xC0, 0}},
}};

// The chip type named by a processor label text; nullptr for "   No Select"
// or any other text.
inline const DevicePart* FindDevicePart(std::string_view name)
{
    for (const auto& p : kDeviceParts)
        if (p.name == name)
            return &p;
    return nullptr;
}

} // namespace zandor
