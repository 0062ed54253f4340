#include "InstructionText.h"

#include <cstdio>

#include "Names.h"

namespace d51 {
namespace {

const char* fixedOperand(Operand operand) {
    switch (operand) {
    case Operand::A: return "A";
    case Operand::AB: return "AB";
    case Operand::C: return "C";
    case Operand::DPTR: return "DPTR";
    case Operand::AtDPTR: return "@DPTR";
    case Operand::AtADPTR: return "@A+DPTR";
    case Operand::AtAPC: return "@A+PC";
    case Operand::R0: return "R0";
    case Operand::R1: return "R1";
    case Operand::R2: return "R2";
    case Operand::R3: return "R3";
    case Operand::R4: return "R4";
    case Operand::R5: return "R5";
    case Operand::R6: return "R6";
    case Operand::R7: return "R7";
    case Operand::AtR0: return "@R0";
    case Operand::AtR1: return "@R1";
    default: return nullptr;
    }
}

std::string targetText(const Instruction& in, const CodeMap& map) {
    const std::uint16_t target = *in.target;
    return map.hasLabel(target) ? map.labelText(target) : hexWord(target);
}

std::string operandText(const Instruction& in, unsigned k, const CodeMap& map) {
    const Operand operand = in.info->operands[k];
    if (const char* fixed = fixedOperand(operand)) return fixed;
    const auto byte = static_cast<std::uint8_t>(in.values[k]);
    switch (operand) {
    case Operand::Direct: return directName(byte);
    case Operand::Immediate: return "#" + hexByte(byte);
    case Operand::Immediate16:
        // MOV DPTR,#table: a code address with a label is written by name.
        return "#" + (map.hasLabel(in.values[k]) ? map.labelText(in.values[k]) : hexWord(in.values[k]));
    case Operand::Bit: return bitName(byte);
    case Operand::NotBit: return "/" + bitName(byte);
    case Operand::Relative:
    case Operand::Addr11:
    case Operand::Addr16: return targetText(in, map);
    default: return {};
    }
}

}  // namespace

InstructionText formatInstruction(const Instruction& in, const CodeMap& map) {
    InstructionText text{in.info->mnemonic, {}};
    for (unsigned k = 0; k < in.info->operands.size() && in.info->operands[k] != Operand::None; ++k) {
        if (k > 0) text.operands += ',';
        text.operands += operandText(in, k, map);
    }
    return text;
}

}  // namespace d51
