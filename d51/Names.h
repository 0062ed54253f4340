#pragma once

#include <cstdint>
#include <string>

namespace d51 {

// Numbers in the listing are hex with an H suffix and a leading 0 when they
// would otherwise start with a letter, e.g. 12H, 0A5H, 0FFFFH.
std::string hexByte(std::uint8_t value);
std::string hexWord(std::uint16_t value);

// An address in a message to the user: four hex digits and an H (0100H,
// FFFFH), without the listing's leading 0, since nobody assembles a message.
std::string messageAddress(std::uint32_t value);

// A direct address: the standard SFR name (P1, ACC, ...) or a hex number.
std::string directName(std::uint8_t address);

// A bit address: the standard bit name (EA, CY, ...), SFR.n for the other
// bits of bit-addressable SFRs, or a hex number.
std::string bitName(std::uint8_t bit);

}  // namespace d51
