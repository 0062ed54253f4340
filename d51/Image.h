#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace d51 {

// The 8051 code space is 64K; the program counter wraps at this size.
inline constexpr std::uint32_t kCodeSpaceSize = 0x10000;

// The code memory loaded from a HEX file: a value and a "present" flag per
// address, because a HEX file need not cover the whole code space.
class Image {
public:
    Image() : bytes_(kCodeSpaceSize, 0), present_(kCodeSpaceSize, 0) {}

    // True when the address lies inside the code space and the file gave a
    // value for it. Addresses past the end are simply absent.
    bool has(std::uint32_t address) const {
        return address < kCodeSpaceSize && present_[address] != 0;
    }
    std::uint8_t at(std::uint32_t address) const { return bytes_[address]; }

    void set(std::uint32_t address, std::uint8_t value) {
        bytes_[address] = value;
        present_[address] = 1;
    }

    std::size_t presentCount() const {
        std::size_t count = 0;
        for (auto flag : present_) count += flag;
        return count;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint8_t> present_;
};

}  // namespace d51
