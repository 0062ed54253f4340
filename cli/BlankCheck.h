#pragma once
// The blank check: which bytes of a read-out are not FF.
#include <cstdint>
#include <vector>

#include "image/ByteMap.h"

namespace zandor::cli {

struct NonBlankByte {
    uint32_t address;
    uint8_t value;
};

// The bytes of the read-out that are not FF, by ascending address.
std::vector<NonBlankByte> NonBlankBytes(const ByteMap& readOut);

} // namespace zandor::cli
