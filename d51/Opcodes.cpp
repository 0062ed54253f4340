#include "Opcodes.h"

namespace d51 {
namespace {

using enum Operand;

constexpr OpcodeInfo op(const char* mnemonic, Operand a = None, Operand b = None, Operand c = None,
                        Flow flow = Flow::Next) {
    return OpcodeInfo{mnemonic, {a, b, c}, flow, false};
}
constexpr OpcodeInfo branch(const char* mnemonic, Operand a, Operand b = None, Operand c = None) {
    return op(mnemonic, a, b, c, Flow::Branch);
}
constexpr OpcodeInfo jump(const char* mnemonic, Operand target) { return op(mnemonic, target, None, None, Flow::Jump); }
constexpr OpcodeInfo call(const char* mnemonic, Operand target) { return op(mnemonic, target, None, None, Flow::Call); }
constexpr OpcodeInfo moveDirectDirect() { return OpcodeInfo{"MOV", {Direct, Direct, None}, Flow::Next, true}; }

// The whole instruction set, indexed by opcode: sixteen rows of sixteen.
constexpr std::array<OpcodeInfo, 256> kOpcodes = {{
    // 00-0F
    op("NOP"), jump("AJMP", Addr11), jump("LJMP", Addr16), op("RR", A),
    op("INC", A), op("INC", Direct), op("INC", AtR0), op("INC", AtR1),
    op("INC", R0), op("INC", R1), op("INC", R2), op("INC", R3),
    op("INC", R4), op("INC", R5), op("INC", R6), op("INC", R7),
    // 10-1F
    branch("JBC", Bit, Relative), call("ACALL", Addr11), call("LCALL", Addr16), op("RRC", A),
    op("DEC", A), op("DEC", Direct), op("DEC", AtR0), op("DEC", AtR1),
    op("DEC", R0), op("DEC", R1), op("DEC", R2), op("DEC", R3),
    op("DEC", R4), op("DEC", R5), op("DEC", R6), op("DEC", R7),
    // 20-2F
    branch("JB", Bit, Relative), jump("AJMP", Addr11), op("RET", None, None, None, Flow::Return), op("RL", A),
    op("ADD", A, Immediate), op("ADD", A, Direct), op("ADD", A, AtR0), op("ADD", A, AtR1),
    op("ADD", A, R0), op("ADD", A, R1), op("ADD", A, R2), op("ADD", A, R3),
    op("ADD", A, R4), op("ADD", A, R5), op("ADD", A, R6), op("ADD", A, R7),
    // 30-3F
    branch("JNB", Bit, Relative), call("ACALL", Addr11), op("RETI", None, None, None, Flow::Return), op("RLC", A),
    op("ADDC", A, Immediate), op("ADDC", A, Direct), op("ADDC", A, AtR0), op("ADDC", A, AtR1),
    op("ADDC", A, R0), op("ADDC", A, R1), op("ADDC", A, R2), op("ADDC", A, R3),
    op("ADDC", A, R4), op("ADDC", A, R5), op("ADDC", A, R6), op("ADDC", A, R7),
    // 40-4F
    branch("JC", Relative), jump("AJMP", Addr11), op("ORL", Direct, A), op("ORL", Direct, Immediate),
    op("ORL", A, Immediate), op("ORL", A, Direct), op("ORL", A, AtR0), op("ORL", A, AtR1),
    op("ORL", A, R0), op("ORL", A, R1), op("ORL", A, R2), op("ORL", A, R3),
    op("ORL", A, R4), op("ORL", A, R5), op("ORL", A, R6), op("ORL", A, R7),
    // 50-5F
    branch("JNC", Relative), call("ACALL", Addr11), op("ANL", Direct, A), op("ANL", Direct, Immediate),
    op("ANL", A, Immediate), op("ANL", A, Direct), op("ANL", A, AtR0), op("ANL", A, AtR1),
    op("ANL", A, R0), op("ANL", A, R1), op("ANL", A, R2), op("ANL", A, R3),
    op("ANL", A, R4), op("ANL", A, R5), op("ANL", A, R6), op("ANL", A, R7),
    // 60-6F
    branch("JZ", Relative), jump("AJMP", Addr11), op("XRL", Direct, A), op("XRL", Direct, Immediate),
    op("XRL", A, Immediate), op("XRL", A, Direct), op("XRL", A, AtR0), op("XRL", A, AtR1),
    op("XRL", A, R0), op("XRL", A, R1), op("XRL", A, R2), op("XRL", A, R3),
    op("XRL", A, R4), op("XRL", A, R5), op("XRL", A, R6), op("XRL", A, R7),
    // 70-7F
    branch("JNZ", Relative), call("ACALL", Addr11), op("ORL", C, Bit), op("JMP", AtADPTR, None, None, Flow::Indirect),
    op("MOV", A, Immediate), op("MOV", Direct, Immediate), op("MOV", AtR0, Immediate), op("MOV", AtR1, Immediate),
    op("MOV", R0, Immediate), op("MOV", R1, Immediate), op("MOV", R2, Immediate), op("MOV", R3, Immediate),
    op("MOV", R4, Immediate), op("MOV", R5, Immediate), op("MOV", R6, Immediate), op("MOV", R7, Immediate),
    // 80-8F
    jump("SJMP", Relative), jump("AJMP", Addr11), op("ANL", C, Bit), op("MOVC", A, AtAPC),
    op("DIV", AB), moveDirectDirect(), op("MOV", Direct, AtR0), op("MOV", Direct, AtR1),
    op("MOV", Direct, R0), op("MOV", Direct, R1), op("MOV", Direct, R2), op("MOV", Direct, R3),
    op("MOV", Direct, R4), op("MOV", Direct, R5), op("MOV", Direct, R6), op("MOV", Direct, R7),
    // 90-9F
    op("MOV", DPTR, Immediate16), call("ACALL", Addr11), op("MOV", Bit, C), op("MOVC", A, AtADPTR),
    op("SUBB", A, Immediate), op("SUBB", A, Direct), op("SUBB", A, AtR0), op("SUBB", A, AtR1),
    op("SUBB", A, R0), op("SUBB", A, R1), op("SUBB", A, R2), op("SUBB", A, R3),
    op("SUBB", A, R4), op("SUBB", A, R5), op("SUBB", A, R6), op("SUBB", A, R7),
    // A0-AF
    op("ORL", C, NotBit), jump("AJMP", Addr11), op("MOV", C, Bit), op("INC", DPTR),
    op("MUL", AB), op("DB", None, None, None, Flow::Undefined), op("MOV", AtR0, Direct), op("MOV", AtR1, Direct),
    op("MOV", R0, Direct), op("MOV", R1, Direct), op("MOV", R2, Direct), op("MOV", R3, Direct),
    op("MOV", R4, Direct), op("MOV", R5, Direct), op("MOV", R6, Direct), op("MOV", R7, Direct),
    // B0-BF
    op("ANL", C, NotBit), call("ACALL", Addr11), op("CPL", Bit), op("CPL", C),
    branch("CJNE", A, Immediate, Relative), branch("CJNE", A, Direct, Relative),
    branch("CJNE", AtR0, Immediate, Relative), branch("CJNE", AtR1, Immediate, Relative),
    branch("CJNE", R0, Immediate, Relative), branch("CJNE", R1, Immediate, Relative),
    branch("CJNE", R2, Immediate, Relative), branch("CJNE", R3, Immediate, Relative),
    branch("CJNE", R4, Immediate, Relative), branch("CJNE", R5, Immediate, Relative),
    branch("CJNE", R6, Immediate, Relative), branch("CJNE", R7, Immediate, Relative),
    // C0-CF
    op("PUSH", Direct), jump("AJMP", Addr11), op("CLR", Bit), op("CLR", C),
    op("SWAP", A), op("XCH", A, Direct), op("XCH", A, AtR0), op("XCH", A, AtR1),
    op("XCH", A, R0), op("XCH", A, R1), op("XCH", A, R2), op("XCH", A, R3),
    op("XCH", A, R4), op("XCH", A, R5), op("XCH", A, R6), op("XCH", A, R7),
    // D0-DF
    op("POP", Direct), call("ACALL", Addr11), op("SETB", Bit), op("SETB", C),
    op("DA", A), branch("DJNZ", Direct, Relative), op("XCHD", A, AtR0), op("XCHD", A, AtR1),
    branch("DJNZ", R0, Relative), branch("DJNZ", R1, Relative), branch("DJNZ", R2, Relative), branch("DJNZ", R3, Relative),
    branch("DJNZ", R4, Relative), branch("DJNZ", R5, Relative), branch("DJNZ", R6, Relative), branch("DJNZ", R7, Relative),
    // E0-EF
    op("MOVX", A, AtDPTR), jump("AJMP", Addr11), op("MOVX", A, AtR0), op("MOVX", A, AtR1),
    op("CLR", A), op("MOV", A, Direct), op("MOV", A, AtR0), op("MOV", A, AtR1),
    op("MOV", A, R0), op("MOV", A, R1), op("MOV", A, R2), op("MOV", A, R3),
    op("MOV", A, R4), op("MOV", A, R5), op("MOV", A, R6), op("MOV", A, R7),
    // F0-FF
    op("MOVX", AtDPTR, A), call("ACALL", Addr11), op("MOVX", AtR0, A), op("MOVX", AtR1, A),
    op("CPL", A), op("MOV", Direct, A), op("MOV", AtR0, A), op("MOV", AtR1, A),
    op("MOV", R0, A), op("MOV", R1, A), op("MOV", R2, A), op("MOV", R3, A),
    op("MOV", R4, A), op("MOV", R5, A), op("MOV", R6, A), op("MOV", R7, A),
}};

}  // namespace

const OpcodeInfo& opcodeInfo(std::uint8_t opcode) { return kOpcodes[opcode]; }

unsigned operandSize(Operand operand) {
    switch (operand) {
    case Direct:
    case Immediate:
    case Bit:
    case NotBit:
    case Relative:
    case Addr11:
        return 1;
    case Immediate16:
    case Addr16:
        return 2;
    default:
        return 0;
    }
}

unsigned instructionLength(std::uint8_t opcode) {
    unsigned length = 1;
    for (Operand operand : kOpcodes[opcode].operands) length += operandSize(operand);
    return length;
}

}  // namespace d51
