// Any bytes as code: the analysis and the listing without the reader in
// front, so the fuzzer spends its time on instruction sequences. The first
// two bytes place the code in the 64K space (so code near the top, where
// the program counter wraps, is reached too) and are an entry of the
// control file besides the vectors; the rest is the code. Every other
// address is absent, so paths also run off the end of the image.
#include <cstddef>
#include <cstdint>

#include "d51/Control.h"
#include "d51/Listing.h"
#include "d51/Tracer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t base = (static_cast<uint32_t>(data[0]) << 8 | data[1]) & 0xFFFF;
    d51::Image image;
    for (size_t i = 2; i < size && i - 2 < d51::kCodeSpaceSize; ++i)
        image.set(static_cast<uint32_t>((base + i - 2) & 0xFFFF), data[i]);
    d51::Control control;
    control.entries.push_back({static_cast<uint16_t>(base), 1});
    const d51::CodeMap map = d51::analyze(image, control);
    (void)d51::renderListing(image, map, "fuzz.hex", "fuzz.ctl");
    return 0;
}
