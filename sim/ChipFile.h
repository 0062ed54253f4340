#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zandor::sim {

// What file=PATH keeps of the chip between runs. The file is text:
//
//   zandor simulated chip 1
//   chip AT89C2051
//   lock 0                       (bit 0 = lock bit 1, bit 1 = lock bit 2, bit 2 = lock bit 3)
//   0000 FFFF...FF               (address, then 32 bytes as 64 hex digits)
//   0020 FFFF...FF
//   ...                          (as many lines as the chip has memory)
struct ChipImage {
    std::string chip;
    uint8_t lockBits = 0;
    std::vector<uint8_t> memory;
};

enum class ChipFileStatus { Loaded, Missing, Bad };

// Missing: no such file (an erased chip). Bad: *error says what is wrong.
ChipFileStatus LoadChipFile(const std::string& path, ChipImage* image, std::string* error);

// Writes a temporary file beside `path` and renames it over `path`, so that
// the file is either the old chip or the new one, never half of each.
bool SaveChipFile(const std::string& path, const ChipImage& image, std::string* error);

} // namespace zandor::sim
