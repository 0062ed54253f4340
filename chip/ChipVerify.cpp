// Verify Chip: walks the image text as the programming does and compares
// each data byte with the chip's byte at its address, read the way the
// read-out reads, with the waits of the program's timing profile.
#include "chip/RecordWalk.h"
#include "chip/Sequences.h"

namespace zandor {

namespace {

struct Verifier {
    ChipContext& ctx;
    const DevicePart& part;
    RecordSource& source;
    const WalkHooks& hooks;
    const ReadWaits& waits;
    int64_t count = 0;   // data pairs of the record in hand still to compare

    // The next data pair of the record: the file byte.
    uint8_t takeFileByte()
    {
        const uint8_t value = source.nextByte();
        --count;
        return value;
    }

    // A differing byte: the flag, then the user's answer (no one to ask
    // means going on). Returns false for No.
    bool differs(uint8_t fileByte)
    {
        ChipState& st = ctx.state;
        st.VerifyFailed = 1;
        if (!hooks.mismatch)
            return true;
        const auto address = static_cast<uint16_t>((st.AddrHigh << 8) + st.AddrLow);
        return hooks.mismatch(address, static_cast<uint8_t>(st.DataByte), fileByte);
    }

    bool byte20()
    {
        Port& port = ctx.port;
        ChipState& st = ctx.state;
        const uint8_t raw = ReadByte20(port, waits);           // 1 to 4
        st.DataByte = ReverseBits(raw);                        // 5
        const uint8_t fileByte = takeFileByte();               // 6
        if (fileByte != st.DataByte && !differs(fileByte))     // 7
            return false;
        ReadCounterStep(port, waits);                          // 8
        return true;
    }

    bool byte40()
    {
        Port& port = ctx.port;
        ChipState& st = ctx.state;
        port.SetControlDrive(0x07);                            // 1
        ReadAddress40(port, waits, st);                        // 2 to 13
        const uint8_t fileByte = takeFileByte();               // 14
        st.DataByte = ReadByte40(port, waits);                 // 15 to 19
        if (fileByte != st.DataByte && !differs(fileByte))     // 20
            return false;
        return true;
    }

    // Byte prefix, the family's steps, byte end; until the record's count
    // is 0. A No ends the walk at once, without the byte end.
    bool record(uint16_t length)
    {
        Port& port = ctx.port;
        ChipState& st = ctx.state;
        count = length;
        do {
            BytePrefix(port, waits);
            if (!(part.is20Pin() ? byte20() : byte40()))
                return false;
            port.Wait(ctx.profile.verifyByteEnd);                 // byte end 1
            st.AddrLow = static_cast<uint16_t>(st.AddrLow + 1); // byte end 2
            if (st.AddrLow == 256) {
                st.AddrLow = 0;
                st.AddrHigh = static_cast<uint16_t>(st.AddrHigh + 1);
            }
            StopPoint(hooks);   // after the byte's waits
        } while (count != 0);                                  // byte end 3
        return true;
    }
};

} // namespace

int64_t RunVerify(ChipContext& ctx, const DevicePart& part, RecordSource& source, const WalkHooks& hooks,
                  uint32_t total)
{
    Port& port = ctx.port;
    ChipState& st = ctx.state;
    Verifier v{ctx, part, source, hooks, ctx.profile.verify};

    RecordSteps steps;
    steps.counterStep = [&] { ReadCounterStep(port, v.waits); };
    steps.counterRestart = [&] { ReadSetup20(port, v.waits); };
    steps.bytes = [&](uint16_t length) { return v.record(length); };

    st.CounterLow = 0;
    st.CounterHigh = 0;
    StopPoint(hooks);   // before the first access of the board
    ClosedAfter(port, st, [&] {
        if (part.is20Pin())
            ReadSetup20(port, v.waits);
        WalkRecords(st, part, source, steps, hooks, total);
    });
    return v.count;
}

int64_t VerifyImage(ChipContext& ctx, const DevicePart& part, ImageText& image, const WalkHooks& hooks)
{
    const uint32_t total = hooks.progress ? WalkByteTotal(image) : 0;
    TextRecords source(image);
    return RunVerify(ctx, part, source, hooks, total);
}

int64_t VerifyPlan(ChipContext& ctx, const DevicePart& part, const WalkPlan& plan, ImageText* view,
                   const WalkHooks& hooks)
{
    PlannedRecords source(plan, view);
    return RunVerify(ctx, part, source, hooks, plan.byteTotal);
}

} // namespace zandor
