// Verify Chip: walks the records as the programming does and compares each
// data byte with the chip's byte at its address, read the way the read-out
// reads, with the waits of the program's timing profile.
#include "chip/ChipVerify.h"

#include "chip/ImageWalk.h"
#include "chip/Sequences.h"

namespace zandor {

namespace {

class VerifySteps : public WalkSteps {
public:
    VerifySteps(ChipContext& ctx, const DevicePart& part, CommandUi& ui)
        : ctx_(ctx), part_(part), ui_(ui), waits_(ctx.profile.verify) {}

    void counterStep() override { ReadCounterStep(ctx_.port, waits_); }
    void counterRestart() override { ReadSetup20(ctx_.port, waits_); }
    void setUp()
    {
        if (part_.is20Pin())
            ReadSetup20(ctx_.port, waits_);
    }

    // Byte prefix, the family's steps, byte end. A No ends the walk at once,
    // without the byte end.
    bool byte(RecordSource& source, uint16_t) override
    {
        Port& port = ctx_.port;
        ChipState& st = ctx_.state;
        BytePrefix(port, waits_);
        if (!(part_.is20Pin() ? byte20(source) : byte40(source)))
            return false;
        port.Wait(ctx_.profile.verifyByteEnd);                    // byte end 1
        st.AddrLow = static_cast<uint16_t>(st.AddrLow + 1);      // byte end 2
        if (st.AddrLow == 256) {
            st.AddrLow = 0;
            st.AddrHigh = static_cast<uint16_t>(st.AddrHigh + 1);
        }
        return true;
    }

private:
    // A differing byte: the flag, then the user's answer. False for No.
    bool differs(uint8_t fileByte)
    {
        ChipState& st = ctx_.state;
        st.VerifyFailed = 1;
        const auto address = static_cast<uint16_t>((st.AddrHigh << 8) + st.AddrLow);
        return ui_.mismatch(address, static_cast<uint8_t>(st.DataByte), fileByte);
    }

    bool byte20(RecordSource& source)
    {
        ChipState& st = ctx_.state;
        const uint8_t raw = ReadByte20(ctx_.port, waits_);        // 1 to 4
        st.DataByte = ReverseBits(raw);                          // 5
        const uint8_t fileByte = source.nextByte();              // 6
        if (fileByte != st.DataByte && !differs(fileByte))       // 7
            return false;
        ReadCounterStep(ctx_.port, waits_);                      // 8
        return true;
    }

    bool byte40(RecordSource& source)
    {
        Port& port = ctx_.port;
        ChipState& st = ctx_.state;
        port.SetControlDrive(0x07);                              // 1
        ReadAddress40(port, waits_, st);                         // 2 to 13
        const uint8_t fileByte = source.nextByte();              // 14
        st.DataByte = ReadByte40(port, waits_);                  // 15 to 19
        return fileByte == st.DataByte || differs(fileByte);     // 20
    }

    ChipContext& ctx_;
    const DevicePart& part_;
    CommandUi& ui_;
    const ReadWaits& waits_;
};

} // namespace

int64_t RunVerify(ChipContext& ctx, const DevicePart& part, RecordSource& source, CommandUi& ui, uint32_t total)
{
    ChipState& st = ctx.state;
    VerifySteps steps(ctx, part, ui);
    WalkEnd end;

    st.CounterLow = 0;
    st.CounterHigh = 0;
    StopPoint(ctx.port, ui);   // before the first access of the board
    ClosedAfter(ctx.port, st, [&] {
        steps.setUp();
        end = WalkRecords(ctx, part, source, steps, ui, Stage::Verify, total);
    });
    return end.bytesLeft;
}

int64_t VerifyPlan(ChipContext& ctx, const DevicePart& part, const WalkPlan& plan, ImageText* view, CommandUi& ui)
{
    PlannedRecords source(plan, view);
    return RunVerify(ctx, part, source, ui, plan.byteTotal);
}

} // namespace zandor
