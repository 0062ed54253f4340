#pragma once
// The five chip types as a user knows them: name, package family, code
// memory and whether lock bit 3 exists. Shared by the window, zandor-cli,
// the chip commands and the simulated board; the bytes the board must be
// sent for each type live with the chip commands only, so the simulated
// board stays an independent check of them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zandor {

enum class Family { Pin40, Pin20 };

struct ChipIdentity {
    std::string_view name;   // as the Device menu and the processor label show it
    Family family;
    uint16_t memory;         // code memory in bytes
    bool hasLockBit3;
    bool is20Pin() const { return family == Family::Pin20; }
};

inline constexpr std::array<ChipIdentity, 5> kChipTypes{{
    {"AT89C51-12V", Family::Pin40, 4096, true},
    {"AT89C51-5V", Family::Pin40, 4096, true},
    {"AT89C1051", Family::Pin20, 1024, false},
    {"AT89C2051", Family::Pin20, 2048, false},
    {"AT89C4051", Family::Pin20, 4096, false},
}};

// Chip names compare without regard to case: "at89c2051" is AT89C2051.
constexpr bool SameChipName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// Index of the named type in kChipTypes, or -1.
constexpr int ChipTypeIndex(std::string_view name)
{
    for (size_t i = 0; i < kChipTypes.size(); ++i)
        if (SameChipName(kChipTypes[i].name, name))
            return static_cast<int>(i);
    return -1;
}

// "AT89C51-12V, AT89C51-5V, AT89C1051, AT89C2051, AT89C4051", for messages.
inline std::string ChipTypeNames()
{
    std::string names;
    for (const auto& t : kChipTypes) {
        if (!names.empty())
            names += ", ";
        names += t.name;
    }
    return names;
}

} // namespace zandor
