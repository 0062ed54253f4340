#pragma once
// The chip's identity: every type shows signature bytes in its
// read-signature mode, which the board reaches with the read-out's
// sequences and the mode pins all low.
#include <cstdint>
#include <span>
#include <vector>

#include "chip/ChipContext.h"
#include "chip/DevicePart.h"

namespace zandor {

// The datasheet's signature of a type (its row of kDeviceParts).
inline const ChipSignature& SignatureOf(const DevicePart& part) { return part.signature; }

// Reads the signature bytes of `part`'s family from the chip in the socket:
// the read-out's set-up, byte prefix and byte reads with the mode pins low
// (20-pin: 0x00 instead of 0x0C on the 0x06 strobe, the counter from 000H;
// 40-pin: upper nibble 0x8 instead of 0xB, addresses 030H on), as many bytes
// as `part`'s signature has, then the closing sequence (also on an error).
std::vector<uint8_t> ReadSignature(ChipContext& ctx, const DevicePart& part);

// The type whose signature equals `bytes` exactly; nullptr for none.
const DevicePart* PartOfSignature(std::span<const uint8_t> bytes);

} // namespace zandor
