#pragma once
// The five chip types, one row a type, as their datasheets describe them:
// name, package family, code memory, whether lock bit 3 exists, the voltage
// they program at and the signature they show in read-signature mode. The
// one table of the types: the chip commands, both front-ends' menus, help
// texts and words, and the simulated board's list of types read it. It holds
// facts, no steps: what the board is sent for each type lives with the chip
// commands only, and the simulated board keeps its own copy of what a chip
// shows and takes (a test checks the two agree), so that it stays an
// independent check of the chip commands.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zandor {

enum class Family { Pin40, Pin20 };

// The level RST/VPP (20 pins) or EA/VPP (40 pins) is raised to for
// programming: 12 V, or logic high on the AT89C51-5V.
enum class ProgramVoltage { V12, V5 };

// The datasheets' signatures: AT89C1051/2051/4051 1EH and the type byte
// (11H, 21H, 41H) at 000H; AT89C51 1EH, 51H and FFH (12 V) or 05H (5 V)
// at 030H.
inline constexpr std::array<uint8_t, 3> kSignature51x12V{0x1E, 0x51, 0xFF};
inline constexpr std::array<uint8_t, 3> kSignature51x5V{0x1E, 0x51, 0x05};
inline constexpr std::array<uint8_t, 2> kSignature1051{0x1E, 0x11};
inline constexpr std::array<uint8_t, 2> kSignature2051{0x1E, 0x21};
inline constexpr std::array<uint8_t, 2> kSignature4051{0x1E, 0x41};

struct ChipIdentity {
    std::string_view name;   // as the Device menu and the processor label show it
    Family family;
    uint16_t memory;         // code memory in bytes
    bool hasLockBit3;
    ProgramVoltage programVoltage;
    uint16_t signatureAt;                    // first signature byte: 000H (20-pin) or 030H (40-pin)
    std::span<const uint8_t> signatureBytes;
    constexpr bool is20Pin() const { return family == Family::Pin20; }
};

inline constexpr std::array<ChipIdentity, 5> kChipTypes{{
    {"AT89C51-12V", Family::Pin40, 4096, true, ProgramVoltage::V12, 0x030, kSignature51x12V},
    {"AT89C51-5V", Family::Pin40, 4096, true, ProgramVoltage::V5, 0x030, kSignature51x5V},
    {"AT89C1051", Family::Pin20, 1024, false, ProgramVoltage::V12, 0x000, kSignature1051},
    {"AT89C2051", Family::Pin20, 2048, false, ProgramVoltage::V12, 0x000, kSignature2051},
    {"AT89C4051", Family::Pin20, 4096, false, ProgramVoltage::V12, 0x000, kSignature4051},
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

// The row of the named type. For tables built at compile time: a name that
// is not in kChipTypes does not compile.
consteval const ChipIdentity& ChipTypeNamed(std::string_view name)
{
    const int i = ChipTypeIndex(name);
    if (i < 0)
        throw "not a chip type of kChipTypes";
    return kChipTypes[static_cast<size_t>(i)];
}

// The names in the table's order, `between` each two and `beforeLast`
// before the last one; the type named `marked` gets `mark` after its name.
// ChipTypeList(", ", " or ", "AT89C2051", " (default)"): "AT89C51-12V,
// AT89C51-5V, AT89C1051, AT89C2051 (default) or AT89C4051".
inline std::string ChipTypeList(std::string_view between, std::string_view beforeLast, std::string_view marked = {},
                                std::string_view mark = {})
{
    std::string names;
    for (size_t i = 0; i < kChipTypes.size(); ++i) {
        if (i > 0)
            names += i + 1 == kChipTypes.size() ? beforeLast : between;
        names += kChipTypes[i].name;
        if (!marked.empty() && SameChipName(kChipTypes[i].name, marked))
            names += mark;
    }
    return names;
}

// "AT89C51-12V, AT89C51-5V, AT89C1051, AT89C2051, AT89C4051", for messages.
inline std::string ChipTypeNames()
{
    return ChipTypeList(", ", ", ");
}

// "five", the number of types in words.
inline std::string ChipTypeCount()
{
    constexpr std::array<const char*, 10> kWords{"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    return kChipTypes.size() < kWords.size() ? kWords[kChipTypes.size()] : std::to_string(kChipTypes.size());
}

} // namespace zandor
