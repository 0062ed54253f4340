#include "Registers.h"

#include <utility>

#include "Opcodes.h"

namespace d51 {

bool isRamCell(std::uint8_t address) { return address >= 0x08 && address < 0x80; }

namespace {
constexpr std::uint8_t kStackPointer = 0x81;  // SP
}  // namespace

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
    if (p2.kind != Tag::Const) return {Cell::Paged, static_cast<std::uint16_t>(pointer.value & 0xFF)};
    return {Cell::External, static_cast<std::uint16_t>((p2.value & 0xFF) << 8 | (pointer.value & 0xFF))};
}

void RegisterState::forget() {
    std::vector<Pushed> kept = std::move(stack);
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
        if (address == kStackPointer) stack.clear();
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

namespace {

// ADD A,ACC, or MOV A,Rn / ADD A,Rn: the index in A doubled, as for a
// table of 2-byte entries.
bool doubles(const Instruction& in, const RegisterState& s) {
    if (s.a.kind != Tag::Index || s.a.stride != 0) return false;
    const std::uint8_t opcode = in.bytes[0];
    if (opcode == 0x25) return in.values[1] == 0xE0;
    if (opcode < 0x28 || opcode > 0x2F) return false;
    const Tag& other = s.r[opcode & 7];
    return other.kind == Tag::Index && other.value == s.a.value && other.stride == 0 && other.limit == s.a.limit;
}

// DJNZ Rn back into a copy loop: Rn counts its bytes. A second DJNZ to the
// same place counts the rounds of 256 (the first counter runs on from 0),
// as sdcc's start-up does for long tables.
void countCopy(const Instruction& in, const Tag& counter, RegisterState& s, RegisterEvents& events) {
    if (!s.copy || !in.target || *in.target > s.copy->site || counter.kind != Tag::Const) return;
    const std::uint32_t n = (counter.value & 0xFF) == 0 ? 256 : counter.value & 0xFF;
    Copy& copy = *s.copy;
    if (copy.count == 0) {
        copy.count = n;
        copy.loop = *in.target;
    } else if (*in.target == copy.loop) {
        copy.count += 256 * (n - 1);
    } else {
        return;
    }
    events.copyCounted(copy);
}

}  // namespace

void follow(const Instruction& in, RegisterState& s, RegisterEvents& events) {
    const std::uint8_t opcode = in.bytes[0];
    const auto setDirect = [&](std::uint8_t address, Tag tag) {
        if (Tag* t = s.direct(address)) *t = tag;
        if (address == 0x82 || address == 0x83) s.dptrWritten();
        // Code that sets SP itself (a frame pointer put back, a stack
        // dropped) leaves nothing known on the stack.
        if (address == kStackPointer) s.stack.clear();
        if (isRamCell(address)) events.ramWritten({Cell::Internal, address}, s, in.address);
    };
    const auto getDirect = [&](std::uint8_t address) {
        const Tag* t = s.direct(address);
        if (!isRamCell(address)) return t ? *t : Tag{};
        Tag read = *t;
        read.cell = {Cell::Internal, address};
        return read;
    };
    const auto offsetOf = [](Tag tag) -> unsigned {
        return tag.kind == Tag::Const || tag.kind == Tag::Index ? tag.value : 0u;
    };
    // A byte of RAM written through MOV @Ri, MOVX @Ri or MOVX @DPTR.
    const auto store = [&](Cell cell) {
        if (!cell) return;
        s.cells[cell] = s.a;
        if (s.a.kind == Tag::Read && s.dptrConstant() == s.a.value) {
            // CLR A / MOVC A,@A+DPTR / MOV(X) @Ri,A: a loop that copies code memory into RAM.
            if (!s.copy || s.copy->site != in.address) s.copy = Copy{cell, s.a.value, in.address};
        }
        events.ramWritten(cell, s, in.address);
    };
    const auto load = [&](Cell cell) {
        Tag read;
        if (auto known = s.cells.find(cell); cell && known != s.cells.end()) read = known->second;
        read.cell = cell;
        return read;
    };
    const auto dptrCell = [&]() {
        const std::optional<std::uint16_t> address = s.dptrConstant();
        return address ? Cell{Cell::External, *address} : Cell{};
    };
    // A check of an index against its bound: on the way on, the index
    // is below the bound.
    if (const std::optional<RegisterState::Bound> bound = std::exchange(s.compared, std::nullopt);
        bound && opcode == bound->branch) {
        Tag* checked = s.direct(bound->direct);
        // A byte read from a table, a constant or the high half of an
        // address keeps what it is.
        const bool plain = checked && (checked->kind == Tag::Unknown || checked->kind == Tag::Index ||
                                       checked->kind == Tag::Returned || checked->kind == Tag::Argument);
        if (plain) *checked = Tag{Tag::Index, 0, 0, bound->below};
        return;
    }

    if (opcode == 0x90) {  // MOV DPTR,#data
        s.dpl = {Tag::Const, static_cast<std::uint16_t>(in.values[1] & 0xFF)};
        s.dph = {Tag::Const, static_cast<std::uint16_t>(in.values[1] >> 8)};
        s.dptrIncrements = 0;
        s.dptrLoad = in.address;
    } else if (opcode == 0xA3) {  // INC DPTR
        ++s.dptrIncrements;
    } else if (opcode == 0xE4) {  // CLR A
        s.a = {Tag::Const, 0};
    } else if (opcode == 0x74) {  // MOV A,#data
        s.a = {Tag::Const, in.values[1]};
    } else if (opcode >= 0x78 && opcode <= 0x7F) {  // MOV Rn,#data
        s.r[opcode & 7] = {Tag::Const, in.values[1]};
    } else if (opcode == 0x75) {  // MOV direct,#data
        setDirect(static_cast<std::uint8_t>(in.values[0]), {Tag::Const, in.values[1]});
    } else if (opcode >= 0xE8 && opcode <= 0xEF) {  // MOV A,Rn
        s.a = s.r[opcode & 7];
    } else if (opcode >= 0x08 && opcode <= 0x0F) {  // INC Rn: the next byte of a pointer in RAM
        Tag& rn = s.r[opcode & 7];
        rn = rn.kind == Tag::Const ? Tag{Tag::Const, static_cast<std::uint16_t>((rn.value + 1) & 0xFF)} : Tag{};
    } else if (opcode >= 0xF8) {  // MOV Rn,A
        s.r[opcode & 7] = s.a;
    } else if (opcode >= 0xC8 && opcode <= 0xCF) {  // XCH A,Rn
        std::swap(s.a, s.r[opcode & 7]);
    } else if (opcode == 0xE5) {  // MOV A,direct
        s.a = getDirect(static_cast<std::uint8_t>(in.values[1]));
    } else if (opcode == 0xF5) {  // MOV direct,A
        setDirect(static_cast<std::uint8_t>(in.values[0]), s.a);
    } else if (opcode >= 0x88 && opcode <= 0x8F) {  // MOV direct,Rn
        setDirect(static_cast<std::uint8_t>(in.values[0]), s.r[opcode & 7]);
    } else if (opcode >= 0xA8 && opcode <= 0xAF) {  // MOV Rn,direct
        s.r[opcode & 7] = getDirect(static_cast<std::uint8_t>(in.values[1]));
    } else if (opcode == 0x85) {  // MOV direct,direct
        setDirect(static_cast<std::uint8_t>(in.values[0]), getDirect(static_cast<std::uint8_t>(in.values[1])));
    } else if (opcode == 0xC5) {  // XCH A,direct
        const Tag other = getDirect(static_cast<std::uint8_t>(in.values[1]));
        setDirect(static_cast<std::uint8_t>(in.values[1]), s.a);
        s.a = other;
    } else if (opcode == 0x24) {  // ADD A,#data
        s.a = addTo(s.a, in.values[1]);
    } else if (opcode == 0x34) {  // ADDC A,#data
        s.a = {Tag::IndexHi, static_cast<std::uint16_t>(in.values[1] & 0xFF)};
    } else if (opcode == 0x35 || (opcode >= 0x38 && opcode <= 0x3F)) {  // ADDC A,direct / ADDC A,Rn
        // MOV A,#high / ADDC A,B: the high half of table + index.
        s.a = s.a.kind == Tag::Const ? Tag{Tag::IndexHi, s.a.value} : Tag{};
    } else if (doubles(in, s)) {  // ADD A,ACC or ADD A,Rn with A = Rn: an index doubled
        s.a = Tag{Tag::Index, static_cast<std::uint16_t>(s.a.value * 2), 2, s.a.limit};
    } else if (opcode == 0x25 || (opcode >= 0x28 && opcode <= 0x2F)) {  // ADD A,direct / ADD A,Rn
        if (s.a.kind == Tag::Const && s.a.value != 0) {
            const auto checked = static_cast<std::uint8_t>(opcode == 0x25 ? in.values[1] : opcode & 7);
            s.compared = RegisterState::Bound{checked, static_cast<std::uint8_t>(0x100 - s.a.value), 0x40};
        }
        s.a = s.a.kind == Tag::Const ? Tag{Tag::Index, s.a.value} : Tag{};
    } else if (opcode == 0x04) {  // INC A
        s.a = addTo(s.a, 1);
    } else if (opcode == 0xA4) {  // MUL AB
        // MOV B,#size / MUL AB: an index into a table of entries of that size.
        // The first pass of a loop may know the index: it still indexes.
        const bool sized = s.b.kind == Tag::Const && s.b.value >= 2 && s.b.value <= 16;
        const auto first = static_cast<std::uint16_t>(s.a.kind == Tag::Const ? (s.a.value * s.b.value) & 0xFF : 0);
        const std::uint8_t limit = s.a.kind == Tag::Index && s.a.value == 0 ? s.a.limit : 0;
        s.a = sized ? Tag{Tag::Index, first, static_cast<std::uint8_t>(s.b.value), limit} : Tag{};
        s.b = {};
    } else if (opcode == 0x93) {  // MOVC A,@A+DPTR
        if (const std::optional<std::uint16_t> base = s.dptrBase()) {
            const auto read = static_cast<std::uint16_t>(*base + offsetOf(s.a));
            // The label goes on the table, or on the very byte when the
            // offset is known.
            if (s.dptrIncrements == 0) events.codeRead(s.a.kind == Tag::Const ? read : *base, s.dptrLoad);
            const Tag& index = s.dpl.kind == Tag::Index ? s.dpl : s.a;
            s.a = index.kind == Tag::Index ? Tag{Tag::Read, read, index.stride, index.limit} : Tag{Tag::Read, read};
        } else {
            s.a = {};
        }
    } else if (opcode == 0x83) {  // MOVC A,@A+PC
        if (s.a.kind == Tag::Const || s.a.kind == Tag::Index) {
            const auto read = static_cast<std::uint16_t>(in.next() + s.a.value);
            events.codeRead(read, std::nullopt);
            s.a = s.a.kind == Tag::Index ? Tag{Tag::Read, read, s.a.stride, s.a.limit} : Tag{Tag::Read, read};
        } else {
            s.a = {};
        }
    } else if (opcode == 0xC0) {  // PUSH direct
        s.stack.push_back({getDirect(static_cast<std::uint8_t>(in.values[0])), in.address});
    } else if (opcode == 0xD0) {  // POP direct
        Tag top;
        if (!s.stack.empty()) {
            top = s.stack.back().tag;
            s.stack.pop_back();
        }
        setDirect(static_cast<std::uint8_t>(in.values[0]), top);
    } else if (opcode == 0xB4 || (opcode >= 0xB8 && opcode <= 0xBF)) {  // CJNE A,#data / CJNE Rn,#data
        const auto checked = static_cast<std::uint8_t>(opcode == 0xB4 ? 0xE0 : opcode & 7);
        if (in.values[1] != 0) s.compared = RegisterState::Bound{checked, static_cast<std::uint8_t>(in.values[1]), 0x50};
    } else if (opcode >= 0xD8 && opcode <= 0xDF) {  // DJNZ Rn
        countCopy(in, s.r[opcode & 7], s, events);
        s.r[opcode & 7] = {};
    } else if (opcode == 0xF0) {  // MOVX @DPTR,A
        store(dptrCell());
    } else if (opcode == 0xE0) {  // MOVX A,@DPTR
        s.a = load(dptrCell());
    } else if (opcode == 0xF2 || opcode == 0xF3 || opcode == 0xF6 || opcode == 0xF7) {  // MOVX @Ri,A / MOV @Ri,A
        store(s.throughRegister(opcode, opcode < 0xF6));
    } else if (opcode == 0xE2 || opcode == 0xE3 || opcode == 0xE6 || opcode == 0xE7) {  // MOVX A,@Ri / MOV A,@Ri
        s.a = load(s.throughRegister(opcode, opcode < 0xE6));
    } else if (opcode == 0x73) {  // JMP @A+DPTR
        events.computedJump(in, s);
    } else if (in.info->flow == Flow::Call) {
        events.call(in, s);
        s.forget();
        // sdcc returns 16-bit results, function pointers among them, in DPTR.
        if (in.target) s.dpl = s.dph = {Tag::Returned, *in.target};
    } else if (in.info->flow == Flow::Jump && in.target && events.jumpsThroughDptr(*in.target)) {
        events.throughDptr(in.address, s);  // a tail call through a pointer
    } else if (opcode == 0x22) {  // RET
        // RET into the two bytes pushed last: a jump to the address they
        // make, or a call when something called this stub.
        if (s.stack.size() >= 2) {
            const Pushed& high = s.stack[s.stack.size() - 1];
            const Pushed& low = s.stack[s.stack.size() - 2];
            if (low.tag.kind == Tag::Read && high.tag.kind == Tag::Read) {
                events.addressPair(in.address, low.tag, high.tag);
            } else if (low.tag.cell && high.tag.cell == low.tag.cell.next()) {
                // PUSH lo / PUSH hi of a function pointer in RAM: sdcc's
                // call through a pointer variable.
                events.pointerCall(low.site, low.tag.cell);
            }
        }
    } else {
        s.forgetWritten(in);
    }
}

}  // namespace d51
