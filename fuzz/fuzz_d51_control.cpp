// Any bytes as d51's control file: read, then used to analyse and list an
// empty image. ControlError is the reader's refusal (with its message);
// anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "d51/Control.h"
#include "d51/Listing.h"
#include "d51/Tracer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    d51::Control control;
    try {
        control = d51::readControl(text);
    } catch (const d51::ControlError& e) {
        if (std::string_view(e.what()).empty())
            __builtin_trap();
        return 0;
    }
    const d51::Image image;
    const d51::CodeMap map = d51::analyze(image, control);
    (void)d51::renderListing(image, map, "fuzz.hex", "fuzz.ctl");
    return 0;
}
