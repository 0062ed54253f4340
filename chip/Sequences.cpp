// The sequences both families share. One port primitive (or one strobe) a
// line, with the step numbers of the tables in docs/board-protocol.md beside
// it.
#include "chip/Sequences.h"

namespace zandor {

uint8_t ReverseBits(uint8_t v)
{
    uint8_t r = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (v & (1u << bit))
            r = static_cast<uint8_t>(r | (0x80u >> bit));
    return r;
}

void Strobe(Port& port, uint8_t value, uint8_t latch, const Wait& settle, const Wait& hold)
{
    port.WriteData(value);       // 1
    port.Wait(settle);           // 2
    port.SetControl(latch);      // 3
    port.Wait(hold);             // 4
    port.SetControl(0x07);       // 5
}

// The board takes 0x80 on latch B and the PC drives the data lines.
void OpeningSequence(Port& port)
{
    OpeningSteps1to9(port);
    port.Delay(20);              // 10
}

void OpeningSteps1to9(Port& port)
{
    port.SetControl(0x07);       // 1
    port.Delay(1);               // 2
    Strobe(port, 0x80, kLatchB); // 3 to 7
    port.Delay(1);               // 8
    port.SetControlDrive(0x07);  // 9
}

// 0x80 on latch B switches the 12 V off and ends every chip mode; then the
// port idles: 0x00 on the data register, the rest value with the direction
// bit set, so the data lines are released. Step 5 drives the lines, so it is
// no plain strobe.
//
// After a byte read (the end of a verification or read-out, a verification
// stopped at a differing byte, a signature read, lock bit 3 of the 40-pin
// chips) the data lines are still released, and a 40-pin chip may still be
// driving them: the 0x80 would stay in the PC's register and latch B would
// take whatever stands on the lines, leaving the 12 V on. So the lines are
// driven first (which also ends the chip's output); everywhere else the
// sequence is unchanged.
void ClosingSequence(Port& port)
{
    if (port.dataLinesReleased())
        port.SetControlDrive(0x07);   // 0
    port.WriteData(0x80);        // 1
    port.Delay(1);               // 2
    port.SetControl(kLatchB);    // 3
    port.Delay(1);               // 4
    port.SetControlDrive(0x07);  // 5
    port.WriteData(0x00);        // 6
    port.SetControl(0x27);       // 7
}

// 0x80 on latch B. Steps 1, 5 and 7 keep the direction bit: on the 40-pin
// path it is still set from the previous byte's read, and the data lines
// are driven again only at step 9.
void BytePrefix(Port& port, const ReadWaits& w)
{
    port.SetControl(0x07);                                     // 1
    port.Wait(w.prefixStep);                                   // 2
    Strobe(port, 0x80, kLatchB, w.prefixStep, w.prefixStep);   // 3 to 7
    port.Wait(w.prefixStep);                                   // 8
    port.SetControlDrive(0x07);                                // 9
    port.Wait(w.prefixSettle);                                 // 10
}

} // namespace zandor
