// Write Chip: walks the image text record by record and programs every data
// byte as soon as its pair is read. 40-pin chips get the full address of
// every byte; 20-pin chips get their counter stepped to each record and one
// counter step after each byte, and take their bytes bit-reversed.
#include "chip/ChipProgram.h"

#include "chip/ImageWalk.h"
#include "chip/Sequences.h"

#include <cstdio>

namespace zandor {

namespace {

// The chip takes a programming pulse of 1 to 110 us. One delay unit of
// zandor2 can be shorter than the minimum on a fast processor, and a
// program preempted inside the pulse holds it for milliseconds, which
// loses the byte.
constexpr int64_t kPulseMaxNs = 110000;
// A pulse that overran is given again this many times at most.
constexpr int kPulseRetries = 3;

// Control 0x0F for one delay unit, then 0x07: the programming pulse. Held
// by the port's clock until its minimum has passed; returns an upper bound
// of its length (from before the first write to after the second), or -1
// when the port keeps no clock.
int64_t ProgrammingPulse(Port& port)
{
    const int64_t before = port.clockNs();
    port.SetControl(0x0F);
    const int64_t started = port.clockNs();
    port.Delay(1);
    HoldPulseMinimum(port, started);
    port.SetControl(0x07);
    return before >= 0 ? port.clockNs() - before : -1;
}

// After a pulse: true when it kept within the chip's limit. Otherwise the
// disturbance is counted and noted in the trace, and the byte is to be
// given its pulse again; after the last try the run stops (the closing
// sequence follows on the way out).
bool PulseKept(ChipContext& ctx, int64_t ns, uint16_t address, int tries)
{
    if (ns <= kPulseMaxNs)
        return true;
    ChipState& st = ctx.state;
    ++st.disturbedPulses;
    char text[160];
    std::snprintf(text, sizeof text, "programming pulse at %04X lasted %lld us (over 110 us)%s",
                  static_cast<unsigned>(address), static_cast<long long>(ns / 1000),
                  tries < kPulseRetries ? ": given again" : ": giving up");
    ctx.port.comment(text);
    if (tries >= kPulseRetries)
        throw ChipFault::PulseOverrun(address, ns);
    ++st.pulseRetries;
    return false;
}

// The byte stands bit-reversed on the data lines during the 0x0F pulse; a
// counter step then moves the chip on to the next address. An FF byte that
// may be skipped gets only the counter step.
void ProgramByte20(ChipContext& ctx, uint16_t address, uint8_t value)
{
    Port& port = ctx.port;
    const TimingProfile& t = ctx.profile;
    if (!(ctx.skipErased && value == 0xFF)) {
        port.WriteData(ReverseBits(value));                       // 1 to 3
        port.Delay(1);                                            // 4
        port.Wait(t.program.afterDataByte);                       // 5
        if (ctx.state.BidiMode == 0)
            port.Sleep(1);                                        // 6
        for (int tries = 0;; ++tries) {
            const int64_t ns = ProgrammingPulse(port);            // 7 to 9
            port.Wait(t.program.afterPulse);                      // 10
            if (PulseKept(ctx, ns, address, tries))
                break;
        }
    }
    CounterStep(port, t);                                         // 11
}

// The address low byte on the 0x06 strobe, the low four bits of the high
// byte with the type's upper nibble (0x3 for 12 V, 0xB for 5 V) on the 0x05
// strobe, then the byte stands unchanged on the data lines during the 0x0F
// pulse. Only 12 address bits reach the chip. A pulse that overran gets the
// byte's whole sequence again; an FF byte that may be skipped gets none.
void ProgramByte40(ChipContext& ctx, const DevicePart& part, uint16_t address, uint8_t value)
{
    Port& port = ctx.port;
    const TimingProfile& t = ctx.profile;
    if (ctx.skipErased && value == 0xFF)
        return;
    for (int tries = 0;; ++tries) {
        port.WriteData(static_cast<uint8_t>(address & 0xFF));                                    // 1
        port.Delay(1);                                                                           // 2
        port.SetControl(0x06);                                                                   // 3
        port.Delay(1);                                                                           // 4
        port.SetControl(0x07);                                                                   // 5
        port.Delay(1);                                                                           // 6
        port.WriteData(static_cast<uint8_t>(((address >> 8) & 0x0F) | part.addrHighNibble));     // 7
        port.Delay(1);                                                                           // 8
        port.SetControl(0x05);                                                                   // 9
        port.Delay(1);                                                                           // 10
        port.SetControl(0x07);                                                                   // 11
        port.Delay(1);                                                                           // 12
        port.WriteData(value);                                                                   // 13, 14
        port.Delay(1);                                                                           // 15
        port.Wait(t.program.afterDataByte);                                                      // 16
        if (ctx.state.BidiMode == 0)
            port.Sleep(1);                                                                       // 17
        const int64_t ns = ProgrammingPulse(port);                                               // 18 to 20
        port.Wait(t.program.afterPulse);                                                         // 21
        if (PulseKept(ctx, ns, address, tries))
            break;
    }
}

// Programming on the board: a record begins with the rest value held for
// one unit, each byte is programmed as it comes, the 20-pin counter is
// moved with the programming's counter step.
struct ProgramSteps {
    ChipContext& ctx;
    const DevicePart& part;

    void counterStep() { CounterStep(ctx.port, ctx.profile); }
    void counterRestart() { WriteSetup20(ctx.port); }
    void recordStart()
    {
        ctx.port.SetControl(0x07);
        ctx.port.Delay(1);
    }
    bool byte(uint16_t address, uint8_t value, uint16_t)
    {
        if (part.is20Pin())
            ProgramByte20(ctx, address, value);
        else
            ProgramByte40(ctx, part, address, value);
        return true;
    }
};

} // namespace

void ProgramPlan(ChipContext& ctx, const DevicePart& part, const WalkPlan& plan, ImageText* view, CommandUi& ui)
{
    Port& port = ctx.port;
    ProgramSteps steps{ctx, part};
    StopPoint(port, ui);   // before the first byte goes to the board
    ClosedAfter(port, [&] {
        OpeningSequence(port);
        if (part.is20Pin())
            WriteSetup20(port);
        WalkRecords(ctx, part, plan, view, steps, ui, Stage::Write);
    });
}

} // namespace zandor
