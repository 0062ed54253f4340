#pragma once
// The serial number a production run writes into every chip: where it
// goes (ADDR), how many bytes it takes (WIDTH) and how it is laid out
// (FORMAT): le and be binary (least or most significant byte first), bcd
// (two decimal digits a byte, the most significant first) or ascii (decimal
// digits, zero-padded, the most significant first). Given as
// --serial ADDR:WIDTH:FORMAT, e.g. 07FE:2:be.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "chip/DevicePart.h"
#include "image/ByteMap.h"

namespace zandor::cli {

enum class SerialFormat { Le, Be, Bcd, Ascii };

struct SerialLayout {
    uint32_t address = 0;
    uint32_t width = 0;
    SerialFormat format = SerialFormat::Be;
};

// "07FE:2:be" (the address in hex, 0x and h allowed; the width in bytes,
// 1 to 8). False with *error for anything else.
bool ParseSerialLayout(const std::string& text, SerialLayout* out, std::string* error);

// The largest number the layout holds (2^(8*WIDTH)-1, or 10^(2*WIDTH)-1
// for bcd, 10^WIDTH-1 for ascii).
uint64_t LargestSerial(const SerialLayout& layout);

// The number's bytes, WIDTH of them; nullopt when it does not fit.
std::optional<std::vector<uint8_t>> SerialBytes(const SerialLayout& layout, uint64_t number);

// The number as the terminal and the log show it: decimal, zero-padded to
// as many digits as the largest number of the layout has.
std::string SerialText(const SerialLayout& layout, uint64_t number);

// Why the layout cannot be used with this chip and image (nullopt when it
// can): bytes outside the chip's memory (SerialOutsideChip), or bytes the
// image already gives a value other than FF (SerialOverImage). `flag` names
// the option ("--serial 07FE:2:be").
std::optional<Failure> SerialPlaceRefusal(const SerialLayout& layout, const DevicePart& part, const ByteMap& image,
                               const std::string& flag);

} // namespace zandor::cli
