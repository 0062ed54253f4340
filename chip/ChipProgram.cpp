// Write Chip: walks the image text record by record and programs every data
// byte as soon as its pair is read. 40-pin chips get the full address of
// every byte; 20-pin chips get their counter stepped to each record and one
// counter step after each byte, and take their bytes bit-reversed.
#include "chip/RecordWalk.h"
#include "chip/Sequences.h"

namespace zandor {

namespace {

// The byte stands bit-reversed on the data lines during the 0x0F pulse; a
// counter step then moves the chip on to the next address.
void ProgramByte20(ChipContext& ctx, RecordSource& source)
{
    Port& port = ctx.port;
    ChipState& st = ctx.state;
    const TimingProfile& t = ctx.profile;
    const uint8_t value = source.nextByte();                      // 1
    st.DataByte = ReverseBits(value);                             // 2
    port.WriteData(static_cast<uint8_t>(st.DataByte));            // 3
    port.Delay(1);                                                // 4
    port.Wait(t.program.afterDataByte);                           // 5
    if (st.BidiMode == 0)
        port.Sleep(1);                                            // 6
    port.SetControl(0x0F);                                        // 7
    port.Delay(1);                                                // 8
    port.SetControl(0x07);                                        // 9
    port.Wait(t.program.afterPulse);                              // 10
    CounterStep(port, t);                                         // 11
}

// The address low byte on the 0x06 strobe, the low four bits of the high
// byte with the type's upper nibble (0x3 for 12 V, 0xB for 5 V) on the 0x05
// strobe, then the byte stands unchanged on the data lines during the 0x0F
// pulse. Only 12 address bits reach the chip.
void ProgramByte40(ChipContext& ctx, const DevicePart& part, RecordSource& source)
{
    Port& port = ctx.port;
    ChipState& st = ctx.state;
    const TimingProfile& t = ctx.profile;
    port.WriteData(static_cast<uint8_t>(st.AddrLow));                                  // 1
    port.Delay(1);                                                                     // 2
    port.SetControl(0x06);                                                             // 3
    port.Delay(1);                                                                     // 4
    port.SetControl(0x07);                                                             // 5
    port.Delay(1);                                                                     // 6
    port.WriteData(static_cast<uint8_t>((st.AddrHigh & 0x0F) | part.addrHighNibble));  // 7
    port.Delay(1);                                                                     // 8
    port.SetControl(0x05);                                                             // 9
    port.Delay(1);                                                                     // 10
    port.SetControl(0x07);                                                             // 11
    port.Delay(1);                                                                     // 12
    st.DataByte = source.nextByte();                                                   // 13
    port.WriteData(static_cast<uint8_t>(st.DataByte));                                 // 14
    port.Delay(1);                                                                     // 15
    port.Wait(t.program.afterDataByte);                                                  // 16
    if (st.BidiMode == 0)
        port.Sleep(1);                                                                 // 17
    port.SetControl(0x0F);                                                             // 18
    port.Delay(1);                                                                     // 19
    port.SetControl(0x07);                                                             // 20
    port.Wait(t.program.afterPulse);                                                     // 21
    st.AddrLow = static_cast<uint16_t>(st.AddrLow + 1);                                // 22
    if (st.AddrLow == 256) {
        st.AddrLow = 0;
        st.AddrHigh = static_cast<uint16_t>(st.AddrHigh + 1);
    }
}

} // namespace

void RunProgram(ChipContext& ctx, const DevicePart& part, RecordSource& source, const WalkHooks& hooks,
                uint32_t total)
{
    Port& port = ctx.port;
    ChipState& st = ctx.state;

    RecordSteps steps;
    steps.counterStep = [&] { CounterStep(port, ctx.profile); };
    steps.counterRestart = [&] { WriteSetup20(port); };
    steps.bytes = [&](uint16_t length) {
        port.SetControl(0x07);
        port.Delay(1);
        for (uint16_t left = length; left != 0; --left) {
            if (part.is20Pin())
                ProgramByte20(ctx, source);
            else
                ProgramByte40(ctx, part, source);
        }
        return true;
    };

    st.CounterLow = 0;
    st.CounterHigh = 0;
    StopPoint(hooks);   // before the first byte goes to the board
    ClosedAfter(port, st, [&] {
        OpeningSequence(port);
        if (part.is20Pin())
            WriteSetup20(port);
        WalkRecords(st, part, source, steps, hooks, total);
    });
    st.CounterLow = 0;
    st.CounterHigh = 0;
}

void ProgramImage(ChipContext& ctx, const DevicePart& part, ImageText& image, const WalkHooks& hooks)
{
    const uint32_t total = hooks.progress ? WalkByteTotal(image) : 0;
    TextRecords source(image);
    RunProgram(ctx, part, source, hooks, total);
}

void ProgramPlan(ChipContext& ctx, const DevicePart& part, const WalkPlan& plan, ImageText* view,
                 const WalkHooks& hooks)
{
    PlannedRecords source(plan, view);
    RunProgram(ctx, part, source, hooks, plan.byteTotal);
}

} // namespace zandor
