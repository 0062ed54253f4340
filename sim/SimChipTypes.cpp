#include "sim/SimChipTypes.h"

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
    for (const auto& t : kSimChipTypes)
        if (t.name == name)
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
