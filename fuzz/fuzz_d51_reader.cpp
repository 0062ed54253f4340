// Any bytes as the disassembler's input: the HEX file and, after a NUL byte
// when there is one, the control file. Read, analysed and rendered as a
// listing, as d51.exe does. HexFormatError and ControlError are the
// readers' refusals; anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "d51/Control.h"
#include "d51/IntelHexReader.h"
#include "d51/Listing.h"
#include "d51/Tracer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string_view hex = input.substr(0, nul);
    const std::string_view control = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
    try {
        const d51::Image image = d51::readIntelHex(hex);
        const d51::Control ctl = control.empty() ? d51::Control{} : d51::readControl(control);
        const d51::CodeMap map = d51::analyze(image, ctl);
        (void)d51::renderListing(image, map, "fuzz.hex", control.empty() ? "" : "fuzz.ctl");
    } catch (const d51::HexFormatError&) {
    } catch (const d51::ControlError&) {
    }
    return 0;
}
