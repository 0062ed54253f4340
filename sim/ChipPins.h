#pragma once
#include <cstdint>

namespace zandor::sim {

// A pin that can also carry the programming voltage.
enum class Level : uint8_t { Low, High, V12 };

inline const char* LevelName(Level level)
{
    switch (level) {
    case Level::Low: return "L";
    case Level::High: return "H";
    case Level::V12: return "12 V";
    }
    return "?";
}

// The programming pins of the chip in the socket, as the board drives them.
// Both families are described by the same fields; a field that a family does
// not have keeps its default.
struct ChipPins {
    Level vpp = Level::High;  // RST/VPP (20-pin) or EA/VPP (40-pin)
    bool prog = true;         // P3.2 (20-pin) or ALE/PROG (40-pin); low during a pulse
    // The four mode pins of the datasheet's mode table, its first column in
    // bit 3: 20-pin P3.3 P3.4 P3.5 P3.7, 40-pin P2.6 P2.7 P3.6 P3.7.
    uint8_t modePins = 0x0F;
    bool xtal1 = false;       // 20-pin: clock of the internal address counter
    bool rst = true;          // 40-pin: RST (H in every programming mode)
    bool psen = false;        // 40-pin: PSEN (L in every programming mode)
    uint16_t address = 0;     // 40-pin: A0..A11 on P1 and P2.0..P2.3
    uint8_t data = 0xFF;      // the data port (20-pin P1, 40-pin P0) as the chip sees it, bit n = Px.n
};

// What the chip drives on its data port, bit n = Px.n. A bit in neither mask
// is an input (or an open-drain 1) and floats.
struct ChipDrive {
    uint8_t high = 0;
    uint8_t low = 0;
};

} // namespace zandor::sim
