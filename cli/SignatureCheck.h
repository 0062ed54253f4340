#pragma once
// What zandor-cli says of signature bytes read before a chip command that
// name no type: the likely causes and the way out, or, for bytes one bit off
// a type's signature, the chip's data line that likely has a bad contact.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "chip/DevicePart.h"

namespace zandor::cli {

// A type whose signature differs from the bytes read in exactly one bit.
// Why `command` stops when the signature read for `chosen` names no type:
// "cwv: the signature at 0x0030 reads FF FF FF, which names no chip type;
// likely: ...; nothing was done (-F or --no-check-id goes on without the
// check)".
std::string UnknownSignatureRefusal(const char* command, std::span<const uint8_t> bytes, const DevicePart& chosen);

} // namespace zandor::cli
