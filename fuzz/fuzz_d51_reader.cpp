// Any bytes as the disassembler's input file: read as Intel HEX and, when
// that succeeds, traced from the vectors and rendered as a listing, as
// d51.exe does. A HexFormatError is the reader's refusal; anything else is
// a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "d51/IntelHexReader.h"
#include "d51/Listing.h"
#include "d51/Tracer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const d51::Image image = d51::readIntelHex(text);
        const auto entries = d51::vectorEntries(image);
        const d51::CodeMap map = d51::trace(image, entries);
        (void)d51::renderListing(image, map, "fuzz.hex");
    } catch (const d51::HexFormatError&) {
    }
    return 0;
}
