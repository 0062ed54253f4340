// Any bytes as an opened file: the Intel HEX check, then, for a file that
// passes, the dry runs of the programming and verification walks on each
// chip type. Errors thrown as CommandError are the walk's own refusals;
// anything else (a crash, a sanitizer report, another exception) is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chip/ChipCommands.h"
#include "chip/DevicePart.h"
#include "image/Errors.h"
#include "image/ImageText.h"
#include "image/IntelHexCheck.h"
#include "port/Port.h"
#include "port/Timing.h"
#include "port/TimingProfile.h"

using namespace zandor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ImageText image;
    image.setLines(ImageText::SplitLines(text));
    HexLoaderCells cells;
    cells.Checksum = 0x10000;
    const HexCheckResult r = CheckImage(image, cells);
    if (r.outcome != HexOutcome::Passed)
        return 0;
    // The view holds the whole file again after the check.
    image.setLines(ImageText::SplitLines(text));
    NullPortIo io;
    Timing timing;
    Port port(io, timing);
    ChipState state;
    const ChipContext ctx{port, state, kStandardTiming};
    for (const DevicePart& part : kDeviceParts) {
        for (bool verification : {false, true}) {
            try {
                if (verification)
                    DryRunVerify(ctx, part, image);
                else
                    DryRunProgram(ctx, part, image);
            } catch (const CommandError&) {
            }
        }
    }
    return 0;
}
