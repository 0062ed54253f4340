#pragma once
// What the bytes a command read tell beyond themselves, found without a
// port: which bytes differ and what that suggests (lock bit 2, nothing
// programmed, a chip that was not erased), which bytes of a read-out are
// not FF, what update has to do, and the types one bit away from a
// signature read (a bad contact on a data line). The commands over the
// station (chip/ChipCommands.h) return them; words/ChipWords.h words them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "chip/DevicePart.h"
#include "image/ByteMap.h"
#include "image/ByteSegments.h"

namespace zandor {

// A byte the verification found differing.
struct ByteDifference {
    uint16_t address;
    uint8_t chip, file;
};

// The differences sorted by address, each address once (a byte the file
// gives twice, with the same value, is compared twice).
std::vector<ByteDifference> ByAddress(std::vector<ByteDifference> found);

// What the differences of a whole verification of `image` suggest: every
// byte of the image that is not 00 read 00 (lock bit 2 stops the chip from
// being read), every byte that is not FF read FF (nothing programmed, or an
// empty socket); and how many differing bytes need a bit set that the chip
// holds cleared (only an erase sets bits: the chip was not erased).
struct DifferenceLook {
    bool allRead00 = false;
    bool allReadFF = false;
    size_t needErase = 0;
};
DifferenceLook LookOfDifferences(const ByteSegments& image, std::span<const ByteDifference> differences);

// What a read-out holds at a glance: no byte at all, every byte 00, every
// byte FF, or anything else.
enum class ReadOutLook { Empty, All00, AllFF, Mixed };
ReadOutLook LookOfReadOut(const ByteMap& readOut);

// A byte of a read-out that is not FF.
struct NonBlankByte {
    uint32_t address;
    uint8_t value;
};
// The bytes of the read-out that are not FF, by ascending address.
std::vector<NonBlankByte> NonBlankBytes(const ByteMap& readOut);

// What update does after its read-out: nothing when the chip holds the
// image already (its bytes, FF everywhere else); only the differing bytes,
// without an erase, when the image only clears bits that are set on the
// chip; else erase, write and verify (also when the image has bytes beyond
// the chip's memory, which the read-out cannot compare).
struct UpdatePlan {
    enum class Way { Nothing, ChangedBytes, Full };
    Way way = Way::Full;
    ByteSegments changes;   // ChangedBytes: the image's bytes where the chip differs, as records by address
    size_t differing = 0;   // how many bytes of the chip's memory differ from the image
};
UpdatePlan PlanUpdate(const DevicePart& part, const ByteMap& chip, const ByteSegments& image);

// A type whose signature differs from the bytes read in exactly one bit.
struct OneBitOff {
    const DevicePart* part;
    size_t byte;   // which signature byte, from 0
    int bit;       // which bit of it, 0 (LSB) to 7
};
// The types of the family read (as many signature bytes as `bytes` holds)
// one bit away from `bytes`, `chosen` first when it is among them.
std::vector<OneBitOff> OneBitAway(std::span<const uint8_t> bytes, const DevicePart& chosen);

// Signature bytes as one number for a failure's fields (the first byte
// highest: 1E 51 FF is 0x1E51FF), and back (`count` bytes).
int64_t SignatureValue(std::span<const uint8_t> bytes);
std::vector<uint8_t> SignatureBytes(int64_t value, size_t count);

} // namespace zandor
