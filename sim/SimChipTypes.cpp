#include "sim/SimChipTypes.h"

#include <algorithm>

namespace zandor::sim {

const char* LevelName(Level level)
{
    switch (level) {
    case Level::Low: return "L";
    case Level::High: return "H";
    case Level::V12: return "12 V";
    }
    return "?";
}

const SimChipType* FindSimChipType(std::string_view name)
{
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (const auto& t : kSimChipTypes)
        if (t.name.size() == name.size()
            && std::equal(t.name.begin(), t.name.end(), name.begin(),
                          [&](char a, char b) { return upper(a) == upper(b); }))
            return &t;
    return nullptr;
}

std::string SimChipNames()
{
    std::string names;
    for (const auto& t : kSimChipTypes) {
        if (!names.empty())
            names += ", ";
        names += t.name;
    }
    return names;
}

} // namespace zandor::sim
