#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "Image.h"

namespace d51 {

// Thrown for any malformed HEX input; what() is a complete sentence such as
// "line 3: checksum is 5AH but the record needs 5BH".
class HexFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses Intel HEX text into a code image. Accepts data (00), end (01),
// extended segment/linear address (02/04, applied) and start address
// (03/05, ignored) records, LF or CR LF line ends and either digit case.
// Anything else, data beyond 64K, two records that give one address
// different bytes (the same byte twice is fine), an empty file or a missing
// end record throws.
Image readIntelHex(std::string_view text);

}  // namespace d51
