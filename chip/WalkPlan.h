#pragma once
// What the programming and verification walks take their bytes from: the
// records a walk of the image text found before anything reached the board
// (the walk plan), in the order of the file. A 20-pin chip's counter only
// moves forward, so the walks keep that order; the plan cannot stop half
// way on a text error, since the text was walked to its end line when it
// was made. Read-outs and comparisons take the plan's bytes by address
// (PlanBytes).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chip/ChipIdentity.h"
#include "image/ByteMap.h"
#include "image/ImageText.h"

namespace zandor {

// One line of the text before the end line, as the walk reads it.
struct PlannedRecord {
    size_t line = 0;             // index of the line in the checked text
    bool headerRead = false;     // the length, address and type pairs were read
    bool carriesCode = false;    // a data record with at least one byte
    uint16_t length = 0, addrHigh = 0, addrLow = 0;
    int type = -1;               // the record type, when the header was read
    // Types 02 and 04: the base their two data bytes give; -1 when they are
    // not a number or the record holds another count.
    int64_t base = 0;
    std::vector<uint8_t> bytes;  // the data bytes, when it carries code
    uint32_t start() const { return (static_cast<uint32_t>(addrHigh) << 8) + addrLow; }
};

struct WalkPlan {
    std::vector<PlannedRecord> records;  // every line before the end line
    uint32_t byteTotal = 0;              // data bytes of all records
};

// Walks the text as programming would, without a port: throws the error the
// walk would stop on (ConversionError), else returns what it found.
WalkPlan PlanWalk(const ImageText& text);

// Where a plan would put a byte the chip does not have: a data byte beyond
// the chip's memory (it would land at a wrapped address), or an extended
// address record (type 02 or 04) with a base other than 0 (its data would
// land at the low addresses) or with a count other than 2 (malformed).
struct AddressFault {
    enum Kind { None, BaseCount, BaseNotZero, BeyondMemory };
    Kind kind = None;        // None: every byte lands where the file says
    size_t line = 0;         // the record's line in the text
    int type = 0;            // its record type
    uint16_t length = 0;     // its count of data bytes
    uint32_t address = 0;    // BeyondMemory: the first address the chip does not have
};
AddressFault FindAddressFault(const WalkPlan& plan, const ChipIdentity& chip);

// The data bytes of a plan by address (a later record's byte wins where two
// overlap).
ByteMap PlanBytes(const WalkPlan& plan);

// A plan of the bytes of `bytes`, as a read-out lays them out: each run of
// consecutive addresses in records of at most 16 bytes, lowest first.
WalkPlan PlanOfBytes(const ByteMap& bytes);

} // namespace zandor
