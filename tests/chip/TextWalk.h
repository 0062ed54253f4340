#pragma once
// How the chip tests drive the commands: the per-call callbacks of a test
// (progress, the answer at a differing byte, a stop request) as a CommandUi,
// and the walk of the image text itself.
//
// The program only walks checked plans. The tests also walk the text pair
// by pair, as the board gets it: that is the reference the plan is compared
// with, and the way the traffic tables are driven. A text error stops the
// text walk half way (the closing sequence runs then), which the plan finds
// before the board is touched.
#include <cstdint>
#include <functional>

#include "chip/ChipErase.h"
#include "chip/ChipLock.h"
#include "chip/ChipProgram.h"
#include "chip/ChipRead.h"
#include "chip/ChipVerify.h"
#include "chip/WalkPlan.h"
#include "base/Errors.h"

namespace zandor::test {

// A test's callbacks; each may be left empty.
struct WalkHooks {
    // After each record: data bytes done so far and of the whole image.
    std::function<void(uint32_t done, uint32_t total)> progress;
    // A differing byte: true goes on (Yes), false stops (No). Empty: Yes.
    std::function<bool(uint16_t address, uint8_t chipByte, uint8_t fileByte)> mismatch;
    // Asked at every stop point: true ends the run there.
    std::function<bool()> stop;
};

class HookUi : public CommandUi {
public:
    explicit HookUi(const WalkHooks& hooks) : hooks_(hooks) {}
    void progress(Stage, uint32_t done, uint32_t total) override
    {
        if (hooks_.progress)
            hooks_.progress(done, total);
    }
    bool mismatch(uint16_t address, uint8_t chipByte, uint8_t fileByte) override
    {
        return !hooks_.mismatch || hooks_.mismatch(address, chipByte, fileByte);
    }
    bool stopRequested() override { return hooks_.stop && hooks_.stop(); }

private:
    const WalkHooks& hooks_;
};

// The data bytes a walk of the text handles; 0 when it would stop on an error.
inline uint32_t WalkByteTotal(const ImageText& image)
{
    try {
        return PlanWalk(image).byteTotal;
    } catch (const CommandError&) {
        return 0;
    }
}

// Write and Verify walking the text: each line is removed once it is done,
// until the end line (which stays).
inline void ProgramImage(ChipContext& ctx, const DevicePart& part, ImageText& image, const WalkHooks& hooks)
{
    HookUi ui(hooks);
    TextRecords source(image);
    RunProgram(ctx, part, source, ui, hooks.progress ? WalkByteTotal(image) : 0);
}

inline int64_t VerifyImage(ChipContext& ctx, const DevicePart& part, ImageText& image, const WalkHooks& hooks)
{
    HookUi ui(hooks);
    TextRecords source(image);
    return RunVerify(ctx, part, source, ui, hooks.progress ? WalkByteTotal(image) : 0);
}

// The program's own walks and read-out, with a test's callbacks.
inline void ProgramPlan(ChipContext& ctx, const DevicePart& part, const WalkPlan& plan, ImageText* view,
                        const WalkHooks& hooks)
{
    HookUi ui(hooks);
    zandor::ProgramPlan(ctx, part, plan, view, ui);
}

inline int64_t VerifyPlan(ChipContext& ctx, const DevicePart& part, const WalkPlan& plan, ImageText* view,
                          const WalkHooks& hooks)
{
    HookUi ui(hooks);
    return zandor::VerifyPlan(ctx, part, plan, view, ui);
}

inline void ReadChip(ChipContext& ctx, const DevicePart& part, ImageText& image, const WalkHooks& hooks)
{
    HookUi ui(hooks);
    zandor::ReadChip(ctx, part, image, ui);
}

} // namespace zandor::test
