#pragma once
// The one reader of Intel HEX record lines. Every piece of the programs that
// reads an Intel HEX record takes it through ReadHexLine: the byte image of
// a read-out (image/IntelHexBytes.h), zandor-cli's account of a record the
// Open check refused (cli/ImageFile.cpp), and d51's reader
// (d51/IntelHexReader.cpp). The window's Open check and the walk of the
// text keep the board's pair-by-pair reading of the whole text
// (image/IntelHexCheck.h, image/HexWalk.h), which runs across line breaks;
// what they refuse is a Failure too.
//
// A line is read as the record's count says: the colon, the count, the
// address, the type, the data and the checksum, pair by pair from column 2.
// The first thing that is wrong ends the reading, with where it is and what
// stood there; what follows a sound checksum is kept for the readers that
// refuse it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"

namespace zandor {

struct HexRecordFields {
    uint8_t count = 0;              // the count field: data bytes the record announces
    uint16_t address = 0;
    uint8_t type = 0;               // 00 data, 01 end, 02/04 extended address, 03/05 start address
    std::vector<uint8_t> data;
    uint8_t checksum = 0;           // as the record gives it
};


struct HexLine {
    // The first thing wrong with the line, one of the Image kinds HexEmptyLine
    // (nothing but blanks), HexNoColon (the first character is not ':'),
    // HexBadDigit (a character of the record's pairs is no hex digit),
    // HexCutShort (the line ends before the record's last pair) and
    // HexBadChecksum (every pair read, the checksum is not what the bytes
    // give); none for a sound record up to its checksum.
    std::optional<FailureKind> fault;
    HexRecordFields record;                 // the fields, complete when sound and on HexBadChecksum, else as far as they were read
    size_t column = 0;                // HexNoColon, HexBadDigit: 1-based column of `found`
    char found = 0;                   // HexNoColon, HexBadDigit: the character
    size_t bytes = 0;                 // whole pairs the line holds after the colon, as far as they were read
    std::optional<size_t> wanted;     // bytes the record takes (count + 5), once its count was read
    uint8_t expectedChecksum = 0;     // sound, HexBadChecksum: what the bytes give
    std::string_view trailing;        // sound, HexBadChecksum: the characters after the checksum pair
    size_t trailingBadColumn = 0;     // 1-based column of the first of them that is no hex digit; 0: none
    bool sound() const { return !fault; }
};

// Reads one line of text (without its line break) as a record.
HexLine ReadHexLine(std::string_view line);

// The line's fault as a Failure of `path` at the 1-based `lineNo`: kinds
// HexEmptyLine, HexNoColon, HexBadDigit, HexCutShort, HexBadChecksum.
// nullopt for a sound record (characters after its checksum are left to
// the reader that refuses them).
std::optional<Failure> HexLineFailure(const HexLine& read, const std::string& path, size_t lineNo);

} // namespace zandor
