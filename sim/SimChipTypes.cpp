#include "sim/SimChipTypes.h"


namespace zandor::sim {

const SimChipType* FindSimChipType(std::string_view name)
{
    const int i = ChipTypeIndex(name);
    return i < 0 ? nullptr : &kSimChipTypes[static_cast<size_t>(i)];
}

} // namespace zandor::sim
