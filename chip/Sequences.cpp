// The sequences that frame and serve the chip commands. One port primitive
// a line, with the step number of the tables in docs/board-protocol.md
// beside it.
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

// The board takes 0x80 on the 0x05 strobe and the PC drives the data lines.
void OpeningSequence(Port& port)
{
    OpeningSteps1to9(port);
    port.Delay(20);              // 10
}

void OpeningSteps1to9(Port& port)
{
    port.SetControl(0x07);       // 1
    port.Delay(1);               // 2
    port.WriteData(0x80);        // 3
    port.Delay(1);               // 4
    port.SetControl(0x05);       // 5
    port.Delay(1);               // 6
    port.SetControl(0x07);       // 7
    port.Delay(1);               // 8
    port.SetControlDrive(0x07);  // 9
}

// 0x80 on the 0x05 strobe switches the 12 V off and ends every chip mode;
// then the port idles: 0x00 on the data register, the rest value with the
// direction bit set, so the data lines are released.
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
    port.SetControl(0x05);       // 3
    port.Delay(1);               // 4
    port.SetControlDrive(0x07);  // 5
    port.WriteData(0x00);        // 6
    port.SetControl(0x27);       // 7
}

void WriteSetup20(Port& port)
{
    port.WriteData(0x8C);        // 1
    port.Delay(1);               // 2
    port.SetControl(0x06);       // 3
    port.Delay(20);              // 4
    port.SetControl(0x07);       // 5
    port.Delay(20);              // 6
    port.SetControlDrive(0x04);  // 7
    port.Sleep(1);               // 8
    port.SetControlDrive(0x07);  // 9
    port.WriteData(0x80);        // 10
    port.Delay(1);               // 11
    port.SetControl(0x05);       // 12
    port.Delay(1);               // 13
    port.SetControl(0x07);       // 14
    port.Sleep(1);               // 15
    port.WriteData(0x00);        // 16
    port.Delay(1);               // 17
    port.SetControl(0x05);       // 18
    port.Delay(1);               // 19
    port.SetControl(0x07);       // 20
    port.Delay(20);              // 21
}

// Bit 4 of the byte on the 0x06 strobe goes up and down again while 0x8C
// stays set; the step ends without a wait.
void CounterStep(Port& port, const TimingProfile& t)
{
    port.WriteData(0x9C);        // 1
    port.Delay(1);               // 2
    port.SetControl(0x06);       // 3
    port.Wait(t.program.counterStrobe); // 4
    port.SetControl(0x07);       // 5
    port.Wait(t.program.counterRest);   // 6
    port.WriteData(0x8C);        // 7
    port.Delay(1);               // 8
    port.SetControl(0x06);       // 9
    port.Wait(t.program.counterStrobe); // 10
    port.SetControl(0x07);       // 11
}

void ReadSetup20(Port& port, const ReadWaits& w, uint8_t mode)
{
    port.SetControlDrive(0x07);  // 1
    port.WriteData(static_cast<uint8_t>(mode | 0x80));   // 2
    port.Delay(1);               // 3
    port.SetControl(0x06);       // 4
    port.Wait(w.setupStrobe);    // 5
    port.SetControl(0x07);       // 6
    port.Wait(w.setupStrobe);    // 7
    port.SetControlDrive(0x04);  // 8
    port.Wait(w.setupHold);      // 9
    port.SetControlDrive(0x07);  // 10
    port.WriteData(0x80);        // 11
    port.Delay(1);               // 12
    port.SetControl(0x05);       // 13
    port.Delay(1);               // 14
    port.SetControl(0x07);       // 15
    port.Delay(1);               // 16
    port.WriteData(mode);        // 17
    port.Delay(1);               // 18
    port.SetControl(0x06);       // 19
    port.Wait(w.setupStrobe);    // 20
    port.SetControl(0x07);       // 21
    port.Wait(w.setupStrobe);    // 22
}

// Like the programming's counter step, with bit 7 clear (0x1C, 0x0C); the
// first step turns the data lines back to driving after a read.
void ReadCounterStep(Port& port, const ReadWaits& w, uint8_t mode)
{
    port.SetControlDrive(0x07);  // 1
    port.WriteData(static_cast<uint8_t>(mode | 0x10));   // 2
    port.Delay(1);               // 3
    port.SetControl(0x06);       // 4
    port.Wait(w.countStrobe);    // 5
    port.SetControl(0x07);       // 6
    port.Wait(w.countSettle);    // 7
    port.WriteData(mode);        // 8
    port.Delay(1);               // 9
    port.SetControl(0x06);       // 10
    port.Wait(w.countStrobe);    // 11
    port.SetControl(0x07);       // 12
}

// 0x80 on the 0x05 strobe. Steps 1, 5 and 7 keep the direction bit: on the
// 40-pin path it is still set from the previous byte's read, and the data
// lines are driven again only at step 9.
void BytePrefix(Port& port, const ReadWaits& w)
{
    port.SetControl(0x07);       // 1
    port.Wait(w.prefixStep);     // 2
    port.WriteData(0x80);        // 3
    port.Wait(w.prefixStep);     // 4
    port.SetControl(0x05);       // 5
    port.Wait(w.prefixStep);     // 6
    port.SetControl(0x07);       // 7
    port.Wait(w.prefixStep);     // 8
    port.SetControlDrive(0x07);  // 9
    port.Wait(w.prefixSettle);   // 10
}

uint8_t ReadByte20(Port& port, const ReadWaits& w)
{
    ReadByte20Ahead(port, w);
    return port.ReadAnswer();
}

void ReadByte20Ahead(Port& port, const ReadWaits& w)
{
    port.SetControl(0x27);                 // 1
    port.Wait(w.pin20Release);             // 2
    port.ReadAhead();                      // 3
    port.Delay(1);                         // 4
}

void ReadAddress40(Port& port, const ReadWaits& w, uint16_t address, uint8_t mode)
{
    port.WriteData(static_cast<uint8_t>(address & 0xFF));                  // 1
    port.Wait(w.pin40Address);                                             // 2
    port.SetControl(0x06);                                                 // 3
    port.Wait(w.pin40Address);                                             // 4
    port.SetControl(0x07);                                                 // 5
    port.Wait(w.pin40Address);                                             // 6
    port.WriteData(static_cast<uint8_t>(((address >> 8) & 0x0F) | mode));  // 7
    port.Wait(w.pin40Address);                                             // 8
    port.SetControl(0x05);                                                 // 9
    port.Wait(w.pin40Address);                                             // 10
    port.SetControl(0x07);                                                 // 11
    port.Wait(w.pin40Address);                                             // 12
}

// Control 0x27 releases the data lines; 0x23 then lowers bit 2 with the
// direction bit still set, and the chip's byte is read after the wait.
uint8_t ReadByte40(Port& port, const ReadWaits& w)
{
    ReadByte40Ahead(port, w);
    return port.ReadAnswer();
}

void ReadByte40Ahead(Port& port, const ReadWaits& w)
{
    port.SetControl(0x27);       // 13
    port.Wait(w.pin40Release);   // 14
    port.SetControl(0x23);       // 15
    port.Wait(w.pin40Read);      // 16
    port.ReadAhead();            // 17
}

void ModePulse20(Port& port, uint8_t modeByte, const Wait& hold)
{
    port.WriteData(modeByte);    // 1
    port.Delay(1);               // 2
    port.SetControl(0x06);       // 3
    port.Delay(20);              // 4
    port.SetControl(0x07);       // 5
    port.Delay(20);              // 6
    port.WriteData(0x00);        // 7
    port.Delay(1);               // 8
    port.SetControl(0x05);       // 9
    port.Delay(1);               // 10
    port.SetControl(0x07);       // 11
    port.Delay(20);              // 12
    port.Sleep(2);               // 13
    port.SetControl(0x0B);       // 14
    const int64_t on = port.clockNs();
    port.Wait(hold);             // 15
    HoldPulseMinimum(port, on);
    port.SetControlDrive(0x07);  // 16
}

} // namespace zandor
