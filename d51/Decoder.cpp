#include "Decoder.h"

namespace d51 {

std::optional<Instruction> decode(const Image& image, std::uint32_t address) {
    if (!image.has(address)) return std::nullopt;
    const std::uint8_t opcode = image.at(address);
    const unsigned length = instructionLength(opcode);
    for (unsigned i = 1; i < length; ++i) {
        if (!image.has(address + i)) return std::nullopt;
    }

    Instruction in;
    in.address = static_cast<std::uint16_t>(address);
    in.length = static_cast<std::uint8_t>(length);
    in.info = &opcodeInfo(opcode);
    for (unsigned i = 0; i < length; ++i) in.bytes[i] = image.at(address + i);

    // Operand bytes follow the opcode in written order, except for
    // MOV direct,direct which stores the source first.
    unsigned position = 1;
    std::array<unsigned, 3> order{0, 1, 2};
    if (in.info->sourceFirst) order = {1, 0, 2};
    for (unsigned k : order) {
        const Operand operand = in.info->operands[k];
        const unsigned size = operandSize(operand);
        if (size == 1) {
            in.values[k] = in.bytes[position];
        } else if (size == 2) {
            in.values[k] = static_cast<std::uint16_t>(in.bytes[position] << 8 | in.bytes[position + 1]);
        }
        position += size;
    }

    const std::uint32_t next = in.next();
    for (unsigned k = 0; k < 3; ++k) {
        switch (in.info->operands[k]) {
        case Operand::Relative: {
            const auto offset = static_cast<std::int8_t>(in.values[k]);
            const std::int64_t target = std::int64_t{next} + offset;
            in.targetExpressible = target >= 0 && target < kCodeSpaceSize;
            in.target = static_cast<std::uint16_t>(target & 0xFFFF);
            break;
        }
        case Operand::Addr11: {
            // The page comes from the address of the next instruction; past
            // FFFFH that address has wrapped to page 0.
            const std::uint32_t page = next & 0xF800u;
            in.targetExpressible = next < kCodeSpaceSize;
            in.target = static_cast<std::uint16_t>(page | (opcode & 0xE0u) << 3 | in.values[k]);
            break;
        }
        case Operand::Addr16:
            in.target = in.values[k];
            break;
        default:
            break;
        }
    }
    return in;
}

}  // namespace d51
