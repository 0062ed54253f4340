// Any bytes as an opened file: the Intel HEX check, then, for a file that
// passes, the walk of the text into its bytes (with the address check) and
// the programming and verification walks of those bytes on each chip type,
// and the addresses the records give more than once,
// with the port switched off (a null port). Errors
// thrown as FailureError are the program's own refusals; anything else (a
// crash, a sanitizer report, another exception) is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chip/ChipProgram.h"
#include "chip/ChipStation.h"
#include "chip/ChipVerify.h"
#include "chip/DevicePart.h"
#include "image/HexWalk.h"
#include "base/Failure.h"
#include "image/ImageText.h"
#include "image/IntelHexCheck.h"
#include "port/Port.h"
#include "port/Timing.h"
#include "image/ChipPlan.h"
#include "words/ChipWords.h"
#include "chip/TimingProfile.h"

using namespace zandor;

namespace {

// A port with nothing behind it: writes vanish, reads give FF, waits take
// no time.
class NullPortIo : public PortIo {
public:
    uint8_t readData() override { return 0xFF; }
    void writeData(uint8_t) override {}
    uint8_t readControl() override { return control_; }
    void writeControl(uint8_t v) override { control_ = v; }
    bool takeSleep(uint32_t) override { return true; }
    bool takeDelay(uint32_t, uint32_t) override { return true; }
    std::string describe() const override { return "no port"; }

private:
    uint8_t control_ = 0;
};

// No one to ask: every differing byte is passed over.
class SilentUi : public CommandUi {
public:
    bool mismatch(uint16_t, uint8_t, uint8_t) override { return true; }
};

} // namespace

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
    // Addresses given more than once: each one counted once, every byte of
    // the walk either the first at its address or a repeat.
    try {
        const HexWalk walk = WalkHexText(image);
        const AddressRepeats repeats = FindAddressRepeats(walk);
        bool within = true;
        for (const ByteSegment& s : walk.bytes.segments)
            within = within && s.start + s.bytes.size() <= ByteMap::kSpace;
        if (!repeats.conflict && within &&
            (repeats.distinct != BytesByAddress(walk.bytes).count() ||
             repeats.distinct + repeats.sameValue != walk.bytes.byteTotal))
            __builtin_trap();
    } catch (const FailureError&) {
    }
    NullPortIo io;
    Timing timing;
    Port port(io, timing);
    for (const DevicePart& part : kDeviceParts) {
        if (part.is20Pin() && r.codeSize > part.memory)
            continue;   // refused when the chip type is chosen
        ByteSegments plan;
        try {
            plan = PlanForChip(image, part);   // the walk, and bytes beyond the chip
        } catch (const FailureError&) {
            continue;
        }
        for (bool verification : {false, true}) {
            ChipState state;
            ChipContext ctx{port, state, kStandardTiming};
            SilentUi ui;
            try {
                if (verification)
                    VerifyPlan(ctx, part, plan, ui);
                else
                    ProgramPlan(ctx, part, plan, ui);
            } catch (const ChipFault&) {
            } catch (const FailureError&) {
            }
        }
    }
    return 0;
}
