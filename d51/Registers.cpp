#include "Registers.h"

#include <utility>

namespace d51 {

bool isRamCell(std::uint8_t address) { return address >= 0x08 && address < 0x80; }

Tag* RegisterState::direct(std::uint8_t address) {
    if (address < 8) return &r[address];
    if (isRamCell(address)) return &cells[{Cell::Internal, address}];
    switch (address) {
    case 0x82: return &dpl;
    case 0x83: return &dph;
    case 0xA0: return &p2;
    case 0xE0: return &a;
    case 0xF0: return &b;
    default: return nullptr;
    }
}

Cell RegisterState::throughRegister(unsigned i, bool external) const {
    const Tag& pointer = r[i & 1];
    if (pointer.kind != Tag::Const) return {};
    if (!external) return {Cell::Internal, static_cast<std::uint16_t>(pointer.value & 0xFF)};
    if (p2.kind != Tag::Const) return {};
    return {Cell::External, static_cast<std::uint16_t>((p2.value & 0xFF) << 8 | (pointer.value & 0xFF))};
}

void RegisterState::forget() {
    std::vector<Tag> kept = std::move(stack);
    *this = RegisterState{};
    stack = std::move(kept);
}

std::optional<std::uint16_t> RegisterState::dptrConstant() const {
    if (dpl.kind != Tag::Const || dph.kind != Tag::Const) return std::nullopt;
    return static_cast<std::uint16_t>((dph.value << 8 | dpl.value) + dptrIncrements);
}

std::optional<std::uint16_t> RegisterState::dptrBase() const {
    if (dpl.kind == Tag::Const && dph.kind == Tag::Const) {
        return static_cast<std::uint16_t>((dph.value << 8 | dpl.value) + dptrIncrements);
    }
    if (dpl.kind == Tag::Index && (dph.kind == Tag::IndexHi || dph.kind == Tag::Const)) {
        return static_cast<std::uint16_t>((dph.value << 8 | (dpl.value & 0xFF)) + dptrIncrements);
    }
    return std::nullopt;
}

void RegisterState::forgetWritten(const Instruction& in) {
    const Operand first = in.info->operands[0];
    if (first == Operand::A || first == Operand::AB) a = {};
    if (first == Operand::AB) b = {};
    if (first >= Operand::R0 && first <= Operand::R7) r[static_cast<unsigned>(first) - static_cast<unsigned>(Operand::R0)] = {};
    if (first == Operand::Direct) {
        const auto address = static_cast<std::uint8_t>(in.values[0]);
        if (Tag* t = direct(address)) *t = {};
        if (address == 0x82 || address == 0x83) dptrWritten();
    }
    for (unsigned k = 0; k < 3; ++k) {
        if (in.info->operands[k] == Operand::Bit) {
            const auto bit = static_cast<std::uint8_t>(in.values[k]);
            if ((bit & 0xF8) == 0xE0) a = {};
            if ((bit & 0xF8) == 0xF0) b = {};
            if ((bit & 0xF8) == 0xA0) p2 = {};
        }
    }
    if (in.bytes[0] == 0xC6 || in.bytes[0] == 0xC7 || in.bytes[0] == 0xD6 || in.bytes[0] == 0xD7) a = {};
}

Tag addTo(Tag tag, unsigned value) {
    if (tag.kind == Tag::Const) return Tag{Tag::Const, static_cast<std::uint16_t>((tag.value + value) & 0xFF)};
    if (tag.kind == Tag::Index) {
        return Tag{Tag::Index, static_cast<std::uint16_t>(tag.value + value), tag.stride, tag.limit};
    }
    return Tag{Tag::Index, static_cast<std::uint16_t>(value)};
}

}  // namespace d51
