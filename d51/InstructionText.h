#pragma once

#include <cstdint>
#include <string>

#include "Decoder.h"
#include "Tracer.h"

namespace d51 {

struct InstructionText {
    std::string mnemonic;  // e.g. "MOV"
    std::string operands;  // e.g. "A,#12H"
};

// Writes an instruction in assembler syntax: SFR and bit names, #immediates,
// and a label for each target that has one (a plain address otherwise).
InstructionText formatInstruction(const Instruction& in, const CodeMap& map);

}  // namespace d51
