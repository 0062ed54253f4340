// Verify Chip: walks the records as the programming does and compares each
// data byte with the chip's byte at its address, read the way the read-out
// reads, with the waits of the program's timing profile.
#include "chip/ChipVerify.h"

#include <deque>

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
    void recordStart() override { inRecord_ = 0; }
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

    // After the walk: the bytes still read ahead are compared. False for a
    // No at one of them.
    bool compareTheRest() { return compare(0); }
    // The bytes of the differing byte's record after it, when a No ended
    // the walk.
    uint16_t leftAtNo() const { return leftAtNo_; }

private:
    // A byte whose read went ahead: where it is, the file's byte, and how
    // many bytes of its record follow it.
    struct Pending {
        uint16_t address;
        uint8_t fileByte;
        uint16_t left;
    };

    // Compares the oldest bytes until no more than `keep` reads stand
    // unanswered (on a parallel port: the byte just read, before the next
    // step). A differing byte: the flag, then the user's answer. False for
    // No: the bytes read after it are dropped uncompared.
    bool compare(size_t keep)
    {
        ChipState& st = ctx_.state;
        while (pending_.size() > keep) {
            const Pending p = pending_.front();
            pending_.pop_front();
            const uint8_t raw = ctx_.port.ReadAnswer();
            st.DataByte = part_.is20Pin() ? ReverseBits(raw) : raw;   // 20-pin 5
            if (p.fileByte != st.DataByte) {                         // 20-pin 7, 40-pin 20
                st.VerifyFailed = 1;
                if (!ui_.mismatch(p.address, static_cast<uint8_t>(st.DataByte), p.fileByte)) {
                    leftAtNo_ = p.left;
                    pending_.clear();
                    return false;
                }
            }
        }
        return true;
    }

    void readAhead(uint8_t fileByte)
    {
        const ChipState& st = ctx_.state;
        ++inRecord_;
        pending_.push_back({static_cast<uint16_t>((st.AddrHigh << 8) + st.AddrLow), fileByte,
                            static_cast<uint16_t>(st.RecordLength - inRecord_)});
    }

    bool byte20(RecordSource& source)
    {
        ReadByte20Ahead(ctx_.port, waits_);                      // 1 to 4
        readAhead(source.nextByte());                            // 6
        if (!compare(ctx_.port.readsAhead()))                    // 5, 7
            return false;
        ReadCounterStep(ctx_.port, waits_);                      // 8
        return true;
    }

    bool byte40(RecordSource& source)
    {
        Port& port = ctx_.port;
        port.SetControlDrive(0x07);                              // 1
        ReadAddress40(port, waits_, ctx_.state);                 // 2 to 13
        const uint8_t fileByte = source.nextByte();              // 14
        ReadByte40Ahead(port, waits_);                           // 15 to 19
        readAhead(fileByte);
        return compare(port.readsAhead());                       // 20
    }

    ChipContext& ctx_;
    const DevicePart& part_;
    CommandUi& ui_;
    const ReadWaits& waits_;
    std::deque<Pending> pending_;
    uint16_t inRecord_ = 0;
    uint16_t leftAtNo_ = 0;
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
        if (end.endLine && !steps.compareTheRest())
            end = WalkEnd{false, 0};
        if (!end.endLine)
            end.bytesLeft = steps.leftAtNo();
    });
    return end.bytesLeft;
}

int64_t VerifyPlan(ChipContext& ctx, const DevicePart& part, const WalkPlan& plan, ImageText* view, CommandUi& ui)
{
    PlannedRecords source(plan, view);
    return RunVerify(ctx, part, source, ui, plan.byteTotal);
}

} // namespace zandor
