#pragma once
// Hex digits as every message, trace and file of the programs writes them.
#include <cstdint>
#include <string>

namespace zandor {

// Upper-case hex, at least `digits` digits (more when v needs them).
std::string UpperHex(uint32_t v, int digits);

} // namespace zandor
