#pragma once
// Pieces of the image's words that zandor-cli's other lines use too.
#include <cstdint>
#include <string>

namespace zandor {

// "2,100".
std::string Thousands(int64_t n);

} // namespace zandor
