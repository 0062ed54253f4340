#pragma once
// SHA-256 (FIPS 180-4) of the image file, for the production log: the
// line names exactly which file went into each chip. A small one of our
// own; a test checks it against sha256sum.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zandor::cli {

class Sha256 {
public:
    Sha256();
    void add(std::string_view bytes);
    // The digest of everything added; the object is used up.
    std::array<uint8_t, 32> finish();

private:
    void block(const uint8_t* p);
    std::array<uint32_t, 8> h_;
    std::array<uint8_t, 64> buffer_{};
    size_t used_ = 0;
    uint64_t length_ = 0;   // bytes added
};

// The digest of `bytes` in 64 lowercase hex digits, as sha256sum prints it.
std::string Sha256Hex(std::string_view bytes);

} // namespace zandor::cli
