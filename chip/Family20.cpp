// The 20-pin chips (AT89C1051, 2051, 4051): the mode and the counter steps
// on latch A, the 12 V on latch B, the data bits in reversed order. One port
// primitive (or one strobe) a line, numbered like docs/board-protocol.md.
#include "chip/ChipFamily.h"
#include "chip/DevicePart.h"
#include "chip/Sequences.h"

namespace zandor {

namespace {

// Erase and lock bits: the mode byte on latch A, 0x00 on latch B (12 V on),
// then control value 0x0B held for `hold` (Sleep 15 for the erase, Delay 1
// for a lock bit).
void ModePulse(Port& port, uint8_t modeByte, const Wait& hold)
{
    Strobe(port, modeByte, kLatchA, DelayOf(1), DelayOf(20));   // 1 to 5
    port.Delay(20);                                             // 6
    Strobe(port, 0x00, kLatchB);                                // 7 to 11
    port.Delay(20);                                             // 12
    port.Sleep(2);                                              // 13
    port.SetControl(0x0B);                                      // 14
    const int64_t on = port.clockNs();
    port.Wait(hold);                                            // 15
    HoldPulseMinimum(port, on);
    port.SetControlDrive(0x07);                                 // 16
}

void Erase(Port& port, const DevicePart& part)
{
    ModePulse(port, part.eraseByte, SleepOf(15));   // 0x0B held for 15 ms
}

void LockBit(Port& port, const DevicePart& part, size_t bit)
{
    ModePulse(port, part.lockBytes[bit], DelayOf(1));
}

// Brings the chip's address counter to 0: 0x8C on latch A, control 0x04
// held (the reset), then 0x80 and 0x00 on latch B.
void WriteSetUp(Port& port)
{
    Strobe(port, 0x8C, kLatchA, DelayOf(1), DelayOf(20));   // 1 to 5
    port.Delay(20);                                         // 6
    port.SetControlDrive(0x04);                             // 7
    port.Sleep(1);                                          // 8
    port.SetControlDrive(0x07);                             // 9
    Strobe(port, 0x80, kLatchB);                            // 10 to 14
    port.Sleep(1);                                          // 15
    Strobe(port, 0x00, kLatchB);                            // 16 to 20
    port.Delay(20);                                         // 21
}

// Bit 4 of the byte on latch A goes up and down again while 0x8C stays set;
// the step ends without a wait.
void WriteStep(Port& port, const TimingProfile& t)
{
    Strobe(port, 0x9C, kLatchA, DelayOf(1), t.program.counterStrobe);   // 1 to 5
    port.Wait(t.program.counterRest);                                   // 6
    Strobe(port, 0x8C, kLatchA, DelayOf(1), t.program.counterStrobe);   // 7 to 11
}

// The byte stands bit-reversed on the data lines during the 0x0F pulse; a
// counter step then moves the chip on to the next address. An FF byte that
// may be skipped gets only the counter step.
void ProgramByte(ChipContext& ctx, const DevicePart&, uint16_t address, uint8_t value)
{
    Port& port = ctx.port;
    const TimingProfile& t = ctx.profile;
    if (!(ctx.skipErased && value == 0xFF)) {
        port.WriteData(ReverseBits(value));                   // 1
        port.Delay(1);                                        // 2
        port.Wait(t.program.afterDataByte);                   // 3
        if (ctx.state.BidiMode == 0)
            port.Sleep(1);                                    // 3a
        for (int tries = 0;; ++tries) {
            const int64_t ns = ProgrammingPulse(port);        // 4 to 6
            port.Wait(t.program.afterPulse);                  // 7
            if (PulseKept(ctx, ns, address, tries))
                break;
        }
    }
    WriteStep(port, t);                                       // 8 to 18
}

// Brings the counter to 0 and the chip into reading: `mode` (0x0C for the
// code) with bit 7 on latch A, control 0x04 held, 0x80 on latch B, `mode`
// on latch A.
void ReadSetUp(Port& port, const ReadWaits& w, uint8_t mode)
{
    port.SetControlDrive(0x07);                                                    // 1
    Strobe(port, static_cast<uint8_t>(mode | 0x80), kLatchA, DelayOf(1), w.setupStrobe);   // 2 to 6
    port.Wait(w.setupStrobe);                                                      // 7
    port.SetControlDrive(0x04);                                                    // 8
    port.Wait(w.setupHold);                                                        // 9
    port.SetControlDrive(0x07);                                                    // 10
    Strobe(port, 0x80, kLatchB);                                                   // 11 to 15
    port.Delay(1);                                                                 // 16
    Strobe(port, mode, kLatchA, DelayOf(1), w.setupStrobe);                        // 17 to 21
    port.Wait(w.setupStrobe);                                                      // 22
}

// Like the programming's counter step with bit 7 clear (0x1C, 0x0C); the
// first step turns the data lines back to driving after a read.
void ReadStep(Port& port, const ReadWaits& w, uint8_t mode)
{
    port.SetControlDrive(0x07);                                                    // 1
    Strobe(port, static_cast<uint8_t>(mode | 0x10), kLatchA, DelayOf(1), w.countStrobe);   // 2 to 6
    port.Wait(w.countSettle);                                                      // 7
    Strobe(port, mode, kLatchA, DelayOf(1), w.countStrobe);                        // 8 to 12
}

// Releases the data lines and takes the byte the chip drives at its
// counter, as it stands on the lines (bit order still reversed).
void ReadByteAhead(Port& port, const ReadWaits& w, uint16_t, uint8_t, bool)
{
    port.SetControl(0x27);                 // 1
    port.Wait(w.pin20Release);             // 2
    port.ReadAhead();                      // 3
    port.Delay(1);                         // 4
}

} // namespace

const ChipFamily kPin20Family{
    true, 0x0C, 0x00, ReverseBits, Erase, LockBit, WriteSetUp, WriteStep, ProgramByte,
    ReadSetUp, ReadStep, ReadByteAhead,
};

} // namespace zandor
