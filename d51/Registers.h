#pragma once

// What the tracer knows about the registers and RAM while it follows a
// straight run of code: enough to tell which table a computed jump or call
// reads, which RAM bytes hold code addresses, and where the start-up code
// copies its initial values from.

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "Decoder.h"

namespace d51 {

// A byte of RAM: internal (MOV direct, MOV @Ri) or external (MOVX). A
// byte that MOVX @Ri reaches while the page in P2 is not known (sdcc's
// pdata, in the medium model) is Paged, by its address in the page.
struct Cell {
    enum Space : std::uint8_t { None, Internal, External, Paged };
    Space space = None;
    std::uint16_t address = 0;

    explicit operator bool() const { return space != None; }
    Cell next() const { return {space, static_cast<std::uint16_t>(address + 1)}; }
    friend auto operator<=>(const Cell&, const Cell&) = default;
};

// What a register or RAM byte holds.
struct Tag {
    enum Kind : std::uint8_t {
        Unknown,
        Const,    // value is the register's content
        Index,    // an unknown index plus value (ADD A,#value)
        IndexHi,  // the high half of a table address being formed (ADDC A,#value)
        Read,     // a byte read by MOVC from code address value
        Argument, // what a caller left in the register
        Returned, // what the routine at value returned (in DPL and DPH)
    };
    Kind kind = Unknown;
    std::uint16_t value = 0;
    // For Index and Read: the size of one entry of the table being indexed,
    // when code multiplied the index by it (MOV B,#size / MUL AB) or doubled
    // it; 0 if not.
    std::uint8_t stride = 0;
    // For Index and Read: the code checked that the index is below limit
    // before using it (CJNE Rn,#limit / JNC); 0 if not.
    std::uint8_t limit = 0;
    // The RAM byte the value was read from; a value known on one path still
    // shows which variable a pointer lives in.
    Cell cell = {};
};

// Internal RAM above register bank 0 and below the special function
// registers: where sdcc keeps variables, function pointers among them.
bool isRamCell(std::uint8_t address);

// A loop that copies code memory into RAM (MOVC A,@A+DPTR, then MOV @Ri,A
// or MOVX @Ri,A), as the start-up code copies initial values.
struct Copy {
    Cell to;
    std::uint16_t from = 0;
    std::uint16_t site = 0;    // the store into RAM
    std::uint32_t count = 0;   // bytes, from the DJNZ counters; 0 while unknown
    std::uint16_t loop = 0;    // where the DJNZ jumps back to
};

// What PUSH put on the stack, and where.
struct Pushed {
    Tag tag;
    std::uint16_t site = 0;
};

struct RegisterState {
    Tag a, b, dpl, dph;
    Tag p2;  // the page of MOVX @Ri
    std::array<Tag, 8> r;
    // Pushed in this run of code and not popped again; emptied when the
    // code sets the stack pointer itself.
    std::vector<Pushed> stack;
    unsigned dptrIncrements = 0;
    std::optional<std::uint16_t> dptrLoad;  // the MOV DPTR,#data that set DPTR
    std::map<Cell, Tag> cells;              // RAM bytes written in this run of code
    // What the instruction before compared with a constant, for the branch
    // that follows it: CJNE x,#below then JNC, or MOV A,#(100H-below) /
    // ADD A,x then JC, go on only when x is below the constant.
    struct Bound {
        std::uint8_t direct;  // where x is: R0-R7, a RAM byte, ACC (E0H)
        std::uint8_t below;
        std::uint8_t branch;  // the opcode of the branch that leaves when x is not below
    };
    std::optional<Bound> compared;
    std::optional<Copy> copy;  // a copy loop being followed

    Tag* direct(std::uint8_t address);
    // The RAM byte that MOV @Ri (internal) or MOVX @Ri (external, the page
    // in P2, or Paged while P2 is not known) reaches, when Ri holds a known
    // address.
    Cell throughRegister(unsigned i, bool external) const;
    void dptrWritten() {
        dptrIncrements = 0;
        dptrLoad.reset();
    }
    // After a call: only the stack is known to be kept.
    void forget();
    // The 16-bit constant DPL and DPH hold, if they do.
    std::optional<std::uint16_t> dptrConstant() const;
    // The code address DPTR points to when it holds a table address, with
    // or without an index added.
    std::optional<std::uint16_t> dptrBase() const;
    // Anything the tracer does not follow: what the instruction writes
    // becomes unknown.
    void forgetWritten(const Instruction& in);
};

// tag + value, as ADD A,#value leaves it.
Tag addTo(Tag tag, unsigned value);

// What following an instruction tells the tracer: the table reads, the
// computed jumps and calls, and the RAM writes it has to look at.
class RegisterEvents {
public:
    // MOVC read code memory at address; load is the MOV DPTR,#data that
    // pointed there, if one did.
    virtual void codeRead(std::uint16_t address, std::optional<std::uint16_t> load) = 0;
    // A code address formed from two bytes read with MOVC, jumped to,
    // called or kept.
    virtual void addressPair(std::uint16_t site, const Tag& low, const Tag& high) = 0;
    virtual void computedJump(const Instruction& in, RegisterState& s) = 0;  // JMP @A+DPTR
    virtual void call(const Instruction& in, const RegisterState& s) = 0;    // before the registers are forgotten
    virtual void throughDptr(std::uint16_t site, const RegisterState& s) = 0;
    virtual bool jumpsThroughDptr(std::uint16_t routine) const = 0;
    virtual void ramWritten(Cell cell, RegisterState& s, std::uint16_t site) = 0;
    // PUSH lo / PUSH hi / RET with the two bytes of a RAM pointer (low at
    // pointer, high after it): a call through the pointer. stub is the
    // first PUSH.
    virtual void pointerCall(std::uint16_t stub, Cell pointer) = 0;
    virtual void copyCounted(const Copy& copy) = 0;

protected:
    ~RegisterEvents() = default;
};

// Follows one instruction: what it leaves in the registers and RAM, and
// what it tells the tracer.
void follow(const Instruction& in, RegisterState& s, RegisterEvents& events);

}  // namespace d51
