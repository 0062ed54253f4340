#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Image.h"

namespace d51 {

// What each address of the code space turned out to be.
enum class ByteRole : std::uint8_t {
    Absent,     // not in the HEX file
    Data,       // present but never reached as code
    Opcode,     // first byte of a traced instruction
    Operand,    // later byte of a traced instruction
    Undefined,  // the undefined opcode A5H, reached by a code path
};

struct CodeMap {
    std::vector<ByteRole> roles = std::vector<ByteRole>(kCodeSpaceSize, ByteRole::Absent);
    // Jump, branch and call targets that start a traced instruction.
    std::vector<std::uint8_t> labels = std::vector<std::uint8_t>(kCodeSpaceSize, 0);

    ByteRole role(std::uint32_t address) const { return roles[address]; }
    bool hasLabel(std::uint32_t address) const { return address < kCodeSpaceSize && labels[address] != 0; }
};

// The reset and interrupt vectors (0000H, 0003H, 000BH, 0013H, 001BH, 0023H)
// that lie inside the image, reset first.
std::vector<std::uint16_t> vectorEntries(const Image& image);

// Follows the code from the entry points through jumps, branches and calls.
// A path ends at RET/RETI, an unconditional or indirect jump, the undefined
// opcode, a byte missing from the image, or an instruction that would
// overlap code already traced. Entries are traced in the order given, so an
// earlier entry wins any conflict.
CodeMap trace(const Image& image, std::span<const std::uint16_t> entries);

}  // namespace d51
