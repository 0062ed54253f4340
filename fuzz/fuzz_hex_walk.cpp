// Any bytes as an opened file: the Intel HEX check, then, for a file that
// passes, the walk plan and the programming and verification walks of that
// plan on each chip type, with the port switched off (a null port). Errors
// thrown as CommandError are the program's own refusals; anything else (a
// crash, a sanitizer report, another exception) is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chip/ChipCommands.h"
#include "chip/DevicePart.h"
#include "chip/WalkPlan.h"
#include "image/Errors.h"
#include "image/ImageText.h"
#include "image/IntelHexCheck.h"
#include "port/Port.h"
#include "port/Timing.h"
#include "chip/TimingProfile.h"

using namespace zandor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ImageText image;
    image.setText(text);
    // The check consumes the lines it passes; the view keeps them all.
    ImageText checked = image;
    HexLoaderCells cells;
    cells.Checksum = 0x10000;
    const HexCheckResult r = CheckImage(checked, cells);
    if (r.outcome != HexOutcome::Passed)
        return 0;
    WalkPlan plan;
    try {
        plan = PlanWalk(image);
    } catch (const CommandError&) {
        return 0;
    }
    NullPortIo io;
    Timing timing;
    Port port(io, timing);
    for (const DevicePart& part : kDeviceParts) {
        if (part.is20Pin() && r.codeSize > part.memory)
            continue;   // refused when the chip type is chosen
        for (bool verification : {false, true}) {
            ChipState state;
            ChipContext ctx{port, state, kStandardTiming};
            ImageText view = image;
            try {
                if (verification)
                    VerifyPlan(ctx, part, plan, &view, WalkHooks{});
                else
                    ProgramPlan(ctx, part, plan, &view, WalkHooks{});
            } catch (const CommandError&) {
            }
        }
    }
    return 0;
}
