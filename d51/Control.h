#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace d51 {

// A control file NAME.ctl beside NAME.hex tells the tracer what it cannot
// find out by itself. One directive a line; ';' starts a comment:
//
//   entry 0100            trace code from 0100H
//   entry 0200 uart_isr   trace code from 0200H and name it uart_isr
//   data  0300-03FF       never trace code in 0300H-03FFH: list it as data
//   label 0040 buffer     name the address 0040H
//
// Addresses are hex, written 0100, 0100H or 0x0100.
struct Control {
    struct Entry {
        std::uint16_t address;
        unsigned line;
    };
    struct Range {
        std::uint16_t first;
        std::uint16_t last;
        unsigned line;
    };
    std::vector<Entry> entries;
    std::vector<Range> data;
    std::map<std::uint16_t, std::string> names;
};

// Thrown for a line the reader cannot use: its number and what is wrong
// there; what() is "line N: PROBLEM".
class ControlError : public std::runtime_error {
public:
    ControlError(std::size_t line, const std::string& problem)
        : std::runtime_error("line " + std::to_string(line) + ": " + problem), line(line), problem(problem) {}
    std::size_t line;
    std::string problem;
};

Control readControl(std::string_view text);

// Whether the name may stand as a label in as31 source: letters, digits and
// '_', not starting with a digit, and no register, SFR, bit or instruction
// name, nor one of the generated Lxxxx/Dxxxx names.
bool isUsableLabel(const std::string& name);

}  // namespace d51
