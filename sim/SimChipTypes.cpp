#include "sim/SimChipTypes.h"


namespace zandor::sim {

const SimChipType* FindSimChipType(std::string_view name)
{
    for (const SimChipType& t : kSimChipTypes)
        if (SameChipName(t.name, name))
            return &t;
    return nullptr;
}

} // namespace zandor::sim
