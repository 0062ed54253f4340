#include "sim/ChipRounds.h"

namespace zandor::sim {

bool NamesChipNumber(const std::string& pattern)
{
    return pattern.find("%n") != std::string::npos;
}

std::string ChipFileOfNumber(const std::string& pattern, uint32_t number)
{
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'n') {
            out += std::to_string(number);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace zandor::sim
