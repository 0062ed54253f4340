// Write Chip: walks the checked image segment by segment and programs every
// data byte. 40-pin chips get the full address of every byte; 20-pin chips
// get their counter stepped to each record and one counter step after each
// byte, and take their bytes bit-reversed (chip/Family20.cpp, Family40.cpp).
#include "chip/ChipProgram.h"

#include "chip/ChipFamily.h"
#include "chip/ImageWalk.h"
#include "chip/Sequences.h"

#include <string>

#include "base/Hex.h"

namespace zandor {

namespace {

// The chip takes a programming pulse of 1 to 110 us. One delay unit of
// zandor2 can be shorter than the minimum on a fast processor, and a
// program preempted inside the pulse holds it for milliseconds, which
// loses the byte.
constexpr int64_t kPulseMaxNs = 110000;
// A pulse that overran is given again this many times at most.
constexpr int kPulseRetries = 3;

} // namespace

// The length is measured from before the first write to after the second.
int64_t ProgrammingPulse(Port& port)
{
    const int64_t before = port.clockNs();
    port.SetControl(0x0F);
    EndPulseAfterOneUnit(port);
    return before >= 0 ? port.clockNs() - before : -1;
}

bool PulseKept(ChipContext& ctx, int64_t ns, uint16_t address, int tries)
{
    if (ns <= kPulseMaxNs)
        return true;
    ChipState& st = ctx.state;
    ++st.disturbedPulses;
    ctx.port.comment("programming pulse at " + UpperHex(address, 4) + " lasted " + std::to_string(ns / 1000) +
                     " us (over 110 us)" + (tries < kPulseRetries ? ": given again" : ": giving up"));
    if (tries >= kPulseRetries)
        throw ChipFault::PulseOverrun(address, ns);
    ++st.pulseRetries;
    return false;
}

// A segment begins with the rest value held for one unit, each byte is
// programmed as it comes, the 20-pin counter is moved with the
// programming's counter step.
void ProgramPlan(ChipContext& ctx, const DevicePart& part, const ByteSegments& image, CommandUi& ui)
{
    Port& port = ctx.port;
    const ChipFamily& family = *part.steps;
    StopPoint(port, ui);   // before the first byte goes to the board
    const ClosingAtEnd closing(port);
    OpeningSequence(port);
    family.writeSetUp(port);
    AddressCounter counter;
    uint32_t done = 0;
    for (const ByteSegment& s : image.segments) {
        if (!s.bytes.empty()) {
            const auto length = static_cast<uint32_t>(s.bytes.size());
            if (family.hasCounter) {
                const AddressCounter::Move move = counter.moveTo(s.start, length);
                if (move.restart)
                    family.writeSetUp(port);
                for (uint32_t i = 0; i < move.steps; ++i)
                    family.writeStep(port, ctx.profile);
            }
            port.SetControl(0x07);
            port.Delay(1);
            for (uint32_t i = 0; i < length; ++i) {
                family.programByte(ctx, part, static_cast<uint16_t>(s.start + i), s.bytes[i]);
                StopPoint(port, ui);   // after the byte's waits: never inside a pulse
            }
            done += length;
            if (ctx.holding) {
                ctx.holding->bytesDone = done;
                ctx.holding->lastAddress = static_cast<uint16_t>(s.start + length - 1);
            }
        }
        ui.progress(Stage::Write, done, image.byteTotal);
        StopPoint(port, ui);
    }
}

} // namespace zandor
