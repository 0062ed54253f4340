#pragma once
// Counts as every line of zandor-cli writes them.
#include <cstdint>
#include <string>

namespace zandor {

// "2,100".
std::string Thousands(int64_t n);

// "1 byte", "3 bytes".
std::string Plural(int64_t n, const char* one, const char* many);

} // namespace zandor
