#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Control.h"
#include "Image.h"

namespace d51 {

// What each address of the code space turned out to be.
enum class ByteRole : std::uint8_t {
    Absent,     // not in the HEX file
    Data,       // present but never reached as code
    Opcode,     // first byte of a traced instruction
    Operand,    // later byte of a traced instruction
    Undefined,  // the undefined opcode A5H, reached by a code path
    Erased,     // part of a run of FFH that no path enters: unused flash
};

enum class LabelKind : std::uint8_t { None, Code, Data };

// A byte of a table of code addresses: the low or high byte of target.
struct TableByte {
    std::uint16_t target;
    bool high;
};

// Unused flash reads FFH; a run of at least this many FFH bytes that no
// path enters is erased memory, not code or data.
inline constexpr std::uint32_t kErasedRunLength = 8;

struct CodeMap {
    std::vector<ByteRole> roles = std::vector<ByteRole>(kCodeSpaceSize, ByteRole::Absent);
    // Code labels on jump, branch, call and table targets; data labels on
    // tables and other data that code refers to.
    std::vector<LabelKind> labels = std::vector<LabelKind>(kCodeSpaceSize, LabelKind::None);
    // Names from the control file; they replace Lxxxx/Dxxxx.
    std::map<std::uint16_t, std::string> names;
    // Bytes of the tables of code addresses that jumps and calls go through.
    std::map<std::uint32_t, TableByte> tableBytes;
    // Comment lines listed before the line at an address.
    std::map<std::uint32_t, std::vector<std::string>> notes;

    ByteRole role(std::uint32_t address) const { return roles[address]; }
    bool hasLabel(std::uint32_t address) const {
        return address < kCodeSpaceSize && (labels[address] != LabelKind::None || names.count(static_cast<std::uint16_t>(address)));
    }
    // The name written for an address with a label: the control file's name,
    // else L0123 for code and D0123 for data.
    std::string labelText(std::uint16_t address) const;
};

// The reset and interrupt vectors (0000H, 0003H, 000BH, 0013H, 001BH, 0023H).
inline constexpr std::uint16_t kVectors[] = {0x0000, 0x0003, 0x000B, 0x0013, 0x001B, 0x0023};

// Follows the code from the reset vector, the control file's entries, the
// tables of jumps and code addresses that computed jumps go through (as far
// as the check of their index allows), function pointers in RAM (called
// through DPTR, or by pushing them and returning into them) with what the
// code stores into them and the initial values the start-up code copies
// into RAM, and the interrupt vectors. A path ends at RET/RETI, an unconditional or indirect
// jump, the undefined opcode, a byte missing from the image, erased flash,
// a data range of the control file, or an instruction that would overlap
// code already traced. The reset path and the control file's entries are
// traced first; an interrupt vector is only taken when its code does not
// collide with code traced from a stronger path (the listing says so).
CodeMap analyze(const Image& image, const Control& control);

}  // namespace d51
