#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "Image.h"

namespace d51 {

// Thrown for any malformed HEX input; what() is a complete sentence such as
// "line 3: checksum is 5AH but the record needs 5BH". Its parts are kept
// for the failure record: the line (0 when the text as a whole is at fault),
// the problem after "line N: ", and for a character that does not belong
// there its column (0: none) and the character itself.
class HexFormatError : public std::runtime_error {
public:
    HexFormatError(std::size_t line, const std::string& problem, std::size_t column = 0, std::string found = {})
        : std::runtime_error(line == 0 ? problem : "line " + std::to_string(line) + ": " + problem),
          line(line), column(column), found(std::move(found)), problem(problem) {}
    std::size_t line;
    std::size_t column;
    std::string found;
    std::string problem;
};

// Parses Intel HEX text into a code image. Accepts data (00), end (01),
// extended segment/linear address (02/04, applied) and start address
// (03/05, ignored) records, LF or CR LF line ends and either digit case.
// Anything else, data beyond 64K, two records that give one address
// different bytes (the same byte twice is fine), an empty file or a missing
// end record throws.
Image readIntelHex(std::string_view text);

}  // namespace d51
