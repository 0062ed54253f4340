#pragma once
// A code image as bytes by address: which of the 64 KB of addresses hold a
// byte, and which byte. The file formats read into it and write from it
// (image/IntelHexBytes.h for Intel HEX); the blank check, update, the
// verification reports and read take a read-out's bytes from it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>


namespace zandor {

class ByteMap {
public:
    static constexpr uint32_t kSpace = 0x10000;   // 16-bit record addresses

    ByteMap() : held_(kSpace, 0), bytes_(kSpace, 0xFF) {}

    bool has(uint32_t address) const { return address < kSpace && held_[address] != 0; }
    // The byte at `address`; FF (erased flash) where the map holds none.
    uint8_t at(uint32_t address) const { return address < kSpace ? bytes_[address] : 0xFF; }
    // Sets the byte (an address beyond FFFF wraps, as the chip's counter does).
    void set(uint32_t address, uint8_t value);
    // How many addresses hold a byte.
    size_t count() const { return count_; }

    // The addresses held, from the lowest to the highest; nullopt when none.
    struct Range {
        uint32_t first, last;
    };
    std::optional<Range> range() const;

    // Each run of consecutive addresses, cut into pieces of at most
    // `maxBytes` from the run's first address, in ascending order: the one
    // record loop of every writer.
    template <class Fn>
    void forEachRecord(size_t maxBytes, Fn fn) const
    {
        std::vector<uint8_t> data;
        uint32_t a = 0;
        while (a < kSpace) {
            if (!has(a)) {
                ++a;
                continue;
            }
            const uint32_t start = a;
            data.clear();
            while (a < kSpace && has(a) && data.size() < maxBytes)
                data.push_back(bytes_[a++]);
            fn(start, std::span<const uint8_t>(data));
        }
    }

private:
    std::vector<uint8_t> held_;
    std::vector<uint8_t> bytes_;
    size_t count_ = 0;
};

} // namespace zandor
