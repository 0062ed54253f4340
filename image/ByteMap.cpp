#include "image/ByteMap.h"

#include <algorithm>

namespace zandor {

void ByteMap::set(uint32_t address, uint8_t value)
{
    address &= kSpace - 1;
    if (held_[address] == 0) {
        held_[address] = 1;
        ++count_;
    }
    bytes_[address] = value;
}

std::optional<ByteMap::Range> ByteMap::range() const
{
    if (count_ == 0)
        return std::nullopt;
    const auto first = std::find(held_.begin(), held_.end(), 1);
    const auto last = std::find(held_.rbegin(), held_.rend(), 1);
    return Range{static_cast<uint32_t>(first - held_.begin()), static_cast<uint32_t>(held_.rend() - last - 1)};
}

} // namespace zandor
