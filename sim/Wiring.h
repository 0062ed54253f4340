#pragma once
#include <cstdint>

#include "sim/ChipPins.h"
#include "sim/SimChipTypes.h"

// How the simulated board is wired, from the PC's connector to the pins of
// the two sockets. Every erase, programming, read-out, verification and
// lock-bit sequence of the program puts the chip into its mode under this
// wiring; the chip models take it from here.
//
// PC side (register bit -> connector pin, levels as on the cable):
//
//   data register D0..D7   -> pins 2..9; released while control bit 5 is set,
//                             then they carry what the board drives, else the
//                             4K7 pull-ups (0xFF)
//   control bit 0 inverted -> pin 1   nSTROBE
//   control bit 1 inverted -> pin 14  nAUTOFD
//   control bit 2          -> pin 16  nINIT
//   control bit 3 inverted -> pin 17  nSELECTIN
//   control bit 5          -> direction (DIR): 1 = data lines released
//
//   control low bits  0x07   0x06   0x05   0x04   0x0F   0x0B   0x03 (0x23)
//   nSTROBE            L      H      L      H      L      L      L
//   nAUTOFD            L      L      H      H      L      L      L
//   nINIT              H      H      H      H      H      L      L
//   nSELECTIN          H      H      H      H      L      L      H
//
// Board: nSTROBE and nAUTOFD go to a 2-to-4 decoder.
//
//   nSTROBE nAUTOFD  decoder output
//      L       L     rest                                        (0x07)
//      H       L     CLK A: latch A takes D0..D7 on its rising edge (0x06 strobe)
//      L       H     CLK B: latch B takes D0..D7 on its rising edge (0x05 strobe)
//      H       H     RESET: pulls RST/VPP of the 20-pin socket low (0x04 pulse)
//
// The data lines reach the sockets through the series resistors R10..R17:
// where PC and chip both drive, the PC side keeps the PC's level.
//
//   signal           20-pin socket                 40-pin socket
//   ---------------  ----------------------------  ----------------------------
//   D0..D7           P1.7..P1.0 (reversed order)   P0.0..P0.7
//   latch A bit 0    -                             P1.0  A0
//   latch A bit 1    -                             P1.1  A1
//   latch A bit 2    P3.7                          P1.2  A2
//   latch A bit 3    P3.5                          P1.3  A3
//   latch A bit 4    XTAL1 (counter clock)         P1.4  A4
//   latch A bit 5    -                             P1.5  A5
//   latch A bit 6    P3.3                          P1.6  A6
//   latch A bit 7    P3.4                          P1.7  A7
//   latch B bit 0..3 -                             P2.0..P2.3  A8..A11
//   latch B bit 4    -                             P3.7
//   latch B bit 5    -                             P3.6
//   latch B bit 6    -                             P2.6
//   latch B bit 7    12 V switch, on while low: RST/VPP at 12 V, else H
//                                                   EA/VPP at 12 V, else H
//   RESET            RST/VPP pulled to L           -
//   nINIT            -                             P2.7
//   nSELECTIN        P3.2 PROG                     ALE/PROG
//   fixed            -                             RST H, PSEN L, crystal on XTAL1
//
// What the program's bytes mean under this wiring:
//
//   20-pin latch A:  0x8C write code, 0x0C read code, 0x00 read signature,
//                    0xCC lock bit 1, 0xC0 lock bit 2, 0x40 chip erase;
//                    bit 4 (0x9C/0x1C/0x10) is the counter step on XTAL1
//   20-pin latch B:  0x00 12 V on RST/VPP, 0x80 RST/VPP at H
//   20-pin 0x04:     RST low while held; the counter resets when it rises
//   40-pin latch A:  address A0..A7
//   40-pin latch B:  0x3n write code (12 V), 0xBn read code or write code of
//                    the 5 V part (n = A8..A11), 0x8n read signature (with
//                    nINIT low); 0x40/0xC0 chip erase and
//                    lock bit 2, 0x70/0xF0 lock bit 1, 0x60/0xE0 lock bit 3
//   40-pin nINIT:    P2.7, low (0x23, 0x2B) for read code, read signature,
//                    chip erase and lock bit 3, high for write code and lock
//                    bits 1 and 2
//   both nSELECTIN:  the programming pulse (0x0F, 0x0B)
//
// Power-up: both latches hold 0xFF (12 V off, no chip mode), the control
// register 0x07 and the data register 0x00.

namespace zandor::sim {

// The four control pins and the direction bit of a control register value.
struct ControlPins {
    bool nStrobe;
    bool nAutoFd;
    bool nInit;
    bool nSelectIn;
    bool released;   // direction bit 5
};

ControlPins PinsOfControl(uint8_t control);

enum class Decoder : uint8_t { Rest, ClockA, ClockB, Reset };

Decoder DecoderOf(const ControlPins& pins);

// Latch B bit 7 low switches the 12 V on.
inline bool Vpp12On(uint8_t latchB) { return (latchB & 0x80) == 0; }

// Everything the board puts on a socket.
struct BoardSignals {
    uint8_t latchA = 0xFF;
    uint8_t latchB = 0xFF;
    ControlPins control{};
    uint8_t lines = 0xFF;   // the data lines D0..D7 as they stand
};

ChipPins SocketPins(Socket socket, const BoardSignals& signals);

// The chip's data port bits (bit n = Px.n) as data lines D0..D7.
uint8_t LinesOfPort(Socket socket, uint8_t portBits);

// The data lines D0..D7 as the chip's data port bits.
uint8_t PortOfLines(Socket socket, uint8_t lines);

uint8_t ReverseBits(uint8_t v);

} // namespace zandor::sim
