#pragma once
// The walk of the image text that programming and verification take their
// bytes from, done once before the board is touched: every record line up to
// the end line, read as the board's walk reads it (image/ImageText.h), into
// the image's bytes in the order of the file (ByteSegments). The walk runs
// to the end line or throws, so a text it would stop on never reaches the
// board; what it found of each line stays for the address check, which names
// the line.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ByteSegments.h"
#include "image/ImageText.h"

namespace zandor {

// One line of the text before the end line, as the walk read it.
struct HexRecord {
    size_t line = 0;             // index of the line in the walked text
    uint16_t length = 0;
    int type = -1;               // the record type, when the header was read
    // Types 02 and 04: the base their two data bytes give; -1 when they are
    // not a number or the record holds another count.
    int64_t base = 0;
};

struct HexWalk {
    std::vector<HexRecord> records;   // every line before the end line
    ByteSegments bytes;               // one segment for each of them, in the same order
};

// Walks the text as programming would, without a port: throws the error the
// walk would stop on (FailureError: ImageNotNumber with the pair in
// found), else returns what it found.
HexWalk WalkHexText(const ImageText& text);

// Where a walk would put a byte a chip of `memory` bytes does not have: a
// data byte beyond its memory (it would land at a wrapped address), or an
// extended address record (type 02 or 04) with a base other than 0 (its data
// would land at the low addresses) or with a count other than 2 (malformed).
struct AddressFault {
    enum Kind { None, BaseCount, BaseNotZero, BeyondMemory };
    Kind kind = None;        // None: every byte lands where the file says
    size_t line = 0;         // the record's line in the text
    int type = 0;            // its record type
    uint16_t length = 0;     // its count of data bytes
    uint32_t address = 0;    // BeyondMemory: the first address the chip does not have
};
AddressFault FindAddressFault(const HexWalk& walk, uint32_t memory);

// Addresses that more than one data record gives. Two records that give one
// address different values leave it open which one the chip is to hold: a
// conflict. The same value given again changes nothing on the chip (the
// walks write and compare it twice), so it is only counted.
struct AddressRepeats {
    struct Repeat {
        uint32_t address = 0;
        size_t firstLine = 0;   // the line that first gave the address, in the walked text
        size_t line = 0;        // the line that gave it again
        uint8_t firstValue = 0, value = 0;
    };
    bool conflict = false;    // `first` is the first address given again with another value
    size_t sameValue = 0;     // bytes that give an address again with the same value
    Repeat first;             // the conflict, else the first repeat of the same value
    size_t distinct = 0;      // the addresses the data records give, each counted once
};
AddressRepeats FindAddressRepeats(const HexWalk& walk);

} // namespace zandor
