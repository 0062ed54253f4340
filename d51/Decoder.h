#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "Image.h"
#include "Opcodes.h"

namespace d51 {

// One decoded instruction with its operand bytes sorted into the written
// operand order.
struct Instruction {
    std::uint16_t address = 0;
    std::uint8_t length = 1;
    std::array<std::uint8_t, 3> bytes{};   // as stored in code memory
    const OpcodeInfo* info = nullptr;
    // Per written operand: its byte value (Direct, Immediate, Bit, ...)
    // or, for Immediate16 and Addr16, the 16-bit value.
    std::array<std::uint16_t, 3> values{};

    // Jump, branch and call target, as the CPU computes it (wrapping at 64K).
    std::optional<std::uint16_t> target;
    // False when the target only exists because the program counter wraps
    // around 64K; an assembler cannot express such a branch.
    bool targetExpressible = true;

    std::uint32_t next() const { return std::uint32_t{address} + length; }
};

// Decodes the instruction at address; nothing when any of its bytes is not
// in the image.
std::optional<Instruction> decode(const Image& image, std::uint32_t address);

}  // namespace d51
