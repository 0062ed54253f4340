#pragma once
// How the chip tests drive the commands: the per-call callbacks of a test
// (progress, the answer at a differing byte, a stop request) as a CommandUi,
// and the commands of an image text.
#include <cstdint>
#include <functional>

#include "chip/ChipErase.h"
#include "chip/ChipLock.h"
#include "chip/ChipProgram.h"
#include "chip/ChipRead.h"
#include "chip/ChipVerify.h"
#include "image/IntelHexBytes.h"
#include "image/HexWalk.h"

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

// With a view, Write and Verify remove its first line after each record,
// as the window's view loses them.
class HookUi : public CommandUi {
public:
    explicit HookUi(const WalkHooks& hooks, ImageText* view = nullptr) : hooks_(hooks), view_(view) {}
    void progress(Stage stage, uint32_t done, uint32_t total) override
    {
        if (view_ && (stage == Stage::Write || stage == Stage::Verify))
            view_->removeFirstLine();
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
    ImageText* view_;
};

// Write and Verify of a text: the bytes of its walk, with the text as the
// view (each line is removed once it is done, until the end line, which
// stays).
inline void ProgramImage(ChipContext& ctx, const DevicePart& part, ImageText& image, const WalkHooks& hooks)
{
    HookUi ui(hooks, &image);
    zandor::ProgramPlan(ctx, part, WalkHexText(image).bytes, ui);
}

inline int64_t VerifyImage(ChipContext& ctx, const DevicePart& part, ImageText& image, const WalkHooks& hooks)
{
    HookUi ui(hooks, &image);
    return zandor::VerifyPlan(ctx, part, WalkHexText(image).bytes, ui);
}

// The program's own walks and read-out, with a test's callbacks.
inline void ProgramPlan(ChipContext& ctx, const DevicePart& part, const ByteSegments& image, const WalkHooks& hooks)
{
    HookUi ui(hooks);
    zandor::ProgramPlan(ctx, part, image, ui);
}

inline int64_t VerifyPlan(ChipContext& ctx, const DevicePart& part, const ByteSegments& image,
                          const WalkHooks& hooks)
{
    HookUi ui(hooks);
    return zandor::VerifyPlan(ctx, part, image, ui);
}

// The read-out as Intel HEX lines, as the window shows it: while the read
// runs (and when it stops early) the records read whole so far, at the end
// with the end record.
inline void ReadChip(ChipContext& ctx, const DevicePart& part, ImageText& image, const WalkHooks& hooks)
{
    ByteMap bytes;
    auto wholeRecords = [&] {
        std::vector<std::string> lines = IntelHexLines(bytes);
        lines.resize(bytes.count() / 16);
        image.setLines(std::move(lines));
    };
    WalkHooks reading = hooks;
    reading.progress = [&](uint32_t done, uint32_t total) {
        wholeRecords();
        if (hooks.progress)
            hooks.progress(done, total);
    };
    HookUi ui(reading);
    try {
        zandor::ReadChip(ctx, part, bytes, ui);
    } catch (...) {
        wholeRecords();
        throw;
    }
    image.setLines(IntelHexLines(bytes));
}

} // namespace zandor::test
