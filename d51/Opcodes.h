#pragma once

#include <array>
#include <cstdint>

namespace d51 {

// What an operand is, and so how many instruction bytes it takes and how it
// is written.
enum class Operand : std::uint8_t {
    None,
    A, AB, C, DPTR, AtDPTR, AtADPTR, AtAPC,        // fixed registers: no bytes
    R0, R1, R2, R3, R4, R5, R6, R7, AtR0, AtR1,    // register in the opcode: no bytes
    Direct,       // 1 byte: internal RAM or SFR address
    Immediate,    // 1 byte: #data
    Immediate16,  // 2 bytes, high byte first: #data16
    Bit,          // 1 byte: bit address
    NotBit,       // 1 byte: /bit (complemented operand of ANL/ORL C)
    Relative,     // 1 byte: signed offset from the next instruction
    Addr11,       // 1 byte plus 3 opcode bits: target inside the next instruction's 2K page
    Addr16,       // 2 bytes, high byte first
};

// How an instruction passes control on, which is what the code tracer needs.
enum class Flow : std::uint8_t {
    Next,       // falls through to the next instruction
    Branch,     // conditional: the target or the next instruction
    Jump,       // unconditional to the target
    Call,       // to the target, which returns to the next instruction
    Return,     // RET, RETI: the path ends
    Indirect,   // JMP @A+DPTR: the target is not known from the code
    Undefined,  // the one opcode the 8051 does not define (A5H)
};

struct OpcodeInfo {
    const char* mnemonic;
    std::array<Operand, 3> operands;
    Flow flow;
    // MOV direct,direct (85H) encodes the source address before the
    // destination, the reverse of the written order.
    bool sourceFirst;
};

const OpcodeInfo& opcodeInfo(std::uint8_t opcode);

// Number of bytes an operand takes in the instruction (0, 1 or 2).
unsigned operandSize(Operand operand);

// Total instruction length including the opcode byte (1 to 3).
unsigned instructionLength(std::uint8_t opcode);

}  // namespace d51
