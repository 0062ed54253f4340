// The 40-pin chips (AT89C51-12V, -5V): the address low byte on latch A, the
// high four bits with a mode nibble on latch B, the data bits in their own
// order. One port primitive (or one strobe) a line, numbered like
// docs/board-protocol.md.
#include "chip/ChipFamily.h"
#include "chip/DevicePart.h"
#include "chip/Sequences.h"

namespace zandor {

namespace {

uint8_t AsGiven(uint8_t raw) { return raw; }

// The erase and lock bit 3 pulse with the data lines released: control
// 0x27 releases them and sets the direction bit, which SetControl carries
// through 0x23 (Init low) and 0x0B (Init and Select In low), so the register
// holds 0x27, 0x23 and 0x2B in its low six bits. Five steps; the pulse is on
// at the last.
void ReleasedPulseOn(Port& port, const Wait& beforePulse)
{
    port.SetControl(0x27);       // 1
    port.Delay(4);               // 2
    port.SetControl(0x23);       // 3
    port.Wait(beforePulse);      // 4
    port.SetControl(0x0B);       // 5
}

// The type's byte (0x40 for the 12 V variant, 0xC0 for the 5 V variant) on
// latch B, the pulse for 12 ms; step 11 drives the lines again.
void Erase(Port& port, const DevicePart& part)
{
    port.WriteData(part.eraseByte);          // 1
    port.Delay(1);                           // 2
    port.SetControl(kLatchB);                // 3
    port.Delay(1);                           // 4
    ReleasedPulseOn(port, DelayOf(20));      // 5 to 9
    port.Sleep(12);                          // 10
    port.SetControlDrive(0x07);              // 11
}

// Bits 1 and 2: the bit's byte on latch B; 1 ms later control value 0x0F
// is held for one delay unit. Bit 3: the pulse with the lines released for
// one delay unit; step 13 keeps the direction bit (0x27 in the register's
// low six bits), and the closing sequence's SetControlDrive clears it.
void LockBit(Port& port, const DevicePart& part, size_t bit)
{
    Strobe(port, part.lockBytes[bit], kLatchB);   // 1 to 5
    if (bit < 2) {
        port.Sleep(1);                            // 6
        port.SetControl(0x0F);                    // 7
        EndPulseAfterOneUnit(port);               // 8 and 9
        return;
    }
    port.Delay(1);                                // 6
    ReleasedPulseOn(port, SleepOf(1));            // 7 to 11
    EndPulseAfterOneUnit(port);                   // 12 and 13
}

void NoSetUp(Port&) {}
void NoWriteStep(Port&, const TimingProfile&) {}
void NoReadSetUp(Port&, const ReadWaits&, uint8_t) {}
void NoReadStep(Port&, const ReadWaits&, uint8_t) {}

// The address low byte on latch A, the low four bits of the high byte with
// the type's upper nibble (0x3 for 12 V, 0xB for 5 V) on latch B, then the
// byte stands unchanged on the data lines during the 0x0F pulse. Only 12
// address bits reach the chip. A pulse that overran gets the byte's whole
// sequence again; an FF byte that may be skipped gets none.
void ProgramByte(ChipContext& ctx, const DevicePart& part, uint16_t address, uint8_t value)
{
    Port& port = ctx.port;
    const TimingProfile& t = ctx.profile;
    if (ctx.skipErased && value == 0xFF)
        return;
    for (int tries = 0;; ++tries) {
        Strobe(port, static_cast<uint8_t>(address & 0xFF), kLatchA);                            // 1 to 5
        port.Delay(1);                                                                          // 6
        Strobe(port, static_cast<uint8_t>(((address >> 8) & 0x0F) | part.addrHighNibble), kLatchB);   // 7 to 11
        port.Delay(1);                                                                          // 12
        port.WriteData(value);                                                                  // 13
        port.Delay(1);                                                                          // 14
        port.Wait(t.program.afterDataByte);                                                     // 15
        if (ctx.state.BidiMode == 0)
            port.Sleep(1);                                                                      // 15a
        const int64_t ns = ProgrammingPulse(port);                                              // 16 to 18
        port.Wait(t.program.afterPulse);                                                        // 19
        if (PulseKept(ctx, ns, address, tries))
            break;
    }
}

// The address low byte on latch A, the low four bits of the high byte with
// `mode` (0xB for the code, 0x8 for the signature, for both types) on latch
// B; control 0x27 releases the data lines, 0x23 then lowers bit 2 with the
// direction bit still set, and the chip's byte is read after the wait. The
// verification drives the lines first (step 0).
void ReadByteAhead(Port& port, const ReadWaits& w, uint16_t address, uint8_t mode, bool verifying)
{
    if (verifying)
        port.SetControlDrive(0x07);                                                          // 0
    Strobe(port, static_cast<uint8_t>(address & 0xFF), kLatchA, w.pin40Address, w.pin40Address);   // 1 to 5
    port.Wait(w.pin40Address);                                                               // 6
    Strobe(port, static_cast<uint8_t>(((address >> 8) & 0x0F) | mode), kLatchB, w.pin40Address,
           w.pin40Address);                                                                  // 7 to 11
    port.Wait(w.pin40Address);                                                               // 12
    port.SetControl(0x27);                                                                   // 13
    port.Wait(w.pin40Release);                                                               // 14
    port.SetControl(0x23);                                                                   // 15
    port.Wait(w.pin40Read);                                                                  // 16
    port.ReadAhead();                                                                        // 17
}

} // namespace

const ChipFamily kPin40Family{
    false, 0xB0, 0x80, AsGiven, Erase, LockBit, NoSetUp, NoWriteStep, ProgramByte,
    NoReadSetUp, NoReadStep, ReadByteAhead,
};

} // namespace zandor
