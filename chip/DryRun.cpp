// Dry runs: the walks of programming and verification, run over a port with
// nothing behind it (no trace, waits switched off) on copies of the image
// text and of the shared cells. They find out, before any byte reaches the
// board, whether the real walk would stop on an error, and how many data
// bytes it would handle.
#include "chip/RecordWalk.h"

#include "image/Errors.h"

namespace zandor {

namespace {

// A port that ignores everything and a copy of the cells the walk changes.
struct DryBench {
    explicit DryBench(const ChipContext& real) : state(real.state), ctx{port, state, real.profile} {}
    NullPortIo io;
    Timing timing;
    Port port{io, timing};
    ChipState state;
    ChipContext ctx;
};

} // namespace

void DryRunProgram(const ChipContext& ctx, const DevicePart& part, const ImageText& image)
{
    DryBench bench(ctx);
    ImageText copy = image;
    RunProgram(bench.ctx, part, copy, WalkHooks{}, 0);
}

void DryRunVerify(const ChipContext& ctx, const DevicePart& part, const ImageText& image)
{
    DryBench bench(ctx);
    ImageText copy = image;
    // Nothing to compare with: every differing byte is passed over, so the
    // whole text is walked.
    WalkHooks hooks;
    hooks.mismatch = [](uint16_t, uint8_t, uint8_t) { return true; };
    RunVerify(bench.ctx, part, copy, hooks, 0);
}

uint32_t WalkByteTotal(const ChipContext& ctx, const DevicePart& part, const ImageText& image)
{
    DryBench bench(ctx);
    ImageText copy = image;
    uint32_t total = 0;
    WalkHooks hooks;
    hooks.progress = [&total](uint32_t done, uint32_t) { total = done; };
    try {
        RunProgram(bench.ctx, part, copy, hooks, 0);
    } catch (const CommandError&) {
        return 0;
    }
    return total;
}

} // namespace zandor
