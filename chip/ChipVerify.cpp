// Verify Chip: walks the segments as the programming does and compares each
// data byte with the chip's byte at its address, read the way the read-out
// reads, with the waits of the program's timing profile.
#include "chip/ChipVerify.h"

#include <deque>

#include "chip/ChipFamily.h"
#include "chip/ImageWalk.h"
#include "chip/Sequences.h"

namespace zandor {

namespace {

class VerifySteps {
public:
    VerifySteps(ChipContext& ctx, const DevicePart& part, CommandUi& ui)
        : ctx_(ctx), family_(*part.steps), ui_(ui), waits_(ctx.profile.verify) {}

    // The read set-up, which also brings the 20-pin counter to 0.
    void setUp() { family_.readSetUp(ctx_.port, waits_, family_.readCodeMode); }
    void counterStep() { family_.readStep(ctx_.port, waits_, family_.readCodeMode); }

    // Byte prefix, the family's byte read, the comparison, the family's step
    // after it, byte end. A No ends the walk at once, without the step and
    // the byte end.
    bool byte(uint16_t address, uint8_t fileByte, uint16_t left)
    {
        Port& port = ctx_.port;
        BytePrefix(port, waits_);
        family_.readByteAhead(port, waits_, address, family_.readCodeMode, true);
        pending_.push_back({address, fileByte, left});
        if (!compare(port.readsAhead()))
            return false;
        family_.readStep(port, waits_, family_.readCodeMode);
        port.Wait(ctx_.profile.verifyByteEnd);   // byte end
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
        while (pending_.size() > keep) {
            const Pending p = pending_.front();
            pending_.pop_front();
            const uint8_t raw = ctx_.port.ReadAnswer();
            const uint8_t chipByte = family_.fromLines(raw);
            if (p.fileByte != chipByte) {
                ctx_.state.VerifyFailed = 1;
                if (!ui_.mismatch(p.address, chipByte, p.fileByte)) {
                    leftAtNo_ = p.left;
                    pending_.clear();
                    return false;
                }
            }
        }
        return true;
    }

    ChipContext& ctx_;
    const ChipFamily& family_;
    CommandUi& ui_;
    const ReadWaits& waits_;
    std::deque<Pending> pending_;
    uint16_t leftAtNo_ = 0;
};

} // namespace

int64_t VerifyPlan(ChipContext& ctx, const DevicePart& part, const ByteSegments& image, CommandUi& ui)
{
    Port& port = ctx.port;
    VerifySteps steps(ctx, part, ui);
    StopPoint(port, ui);   // before the first access of the board
    const ClosingAtEnd closing(port);
    steps.setUp();
    AddressCounter counter;
    uint32_t done = 0;
    for (const ByteSegment& s : image.segments) {
        if (!s.bytes.empty()) {
            const auto length = static_cast<uint32_t>(s.bytes.size());
            if (part.steps->hasCounter) {
                const AddressCounter::Move move = counter.moveTo(s.start, length);
                if (move.restart)
                    steps.setUp();
                for (uint32_t i = 0; i < move.steps; ++i)
                    steps.counterStep();
            }
            for (uint32_t i = 0; i < length; ++i) {
                const auto left = static_cast<uint16_t>(length - i - 1);
                if (!steps.byte(static_cast<uint16_t>(s.start + i), s.bytes[i], left))
                    return steps.leftAtNo();
                StopPoint(port, ui);   // after the byte's waits
            }
            done += length;
        }
        ui.progress(Stage::Verify, done, image.byteTotal);
        StopPoint(port, ui);
    }
    if (!steps.compareTheRest())
        return steps.leftAtNo();
    return 0;
}

} // namespace zandor
