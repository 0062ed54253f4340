#pragma once
// Why d51.exe made no listing, as fields for a program that runs it
// (zandor-cli disasm, with --failure-file PATH): the same facts its message
// on standard error gives, so that the caller never takes the message apart.
//
// The record is KEY=VALUE lines in this order, each key only when it has a
// value:
//   kind=    cannot-open, cannot-read, too-large, cannot-write (a file),
//            hex-line, hex-file (the HEX text: one line, the text as a whole),
//            control-line (a line of the control file), other
//   file=    hex, control or listing: which of d51's files it concerns
//   line=    the 1-based line of that file
//   column=  the 1-based column of a character that does not belong there
//   found=   that character
//   problem= d51's own words: the system's reason, or what is wrong on the line
// A byte below 20H, 7FH and '%' in a value are written %XX (two upper-case
// hex digits), so that every record is one line and any byte comes back.
#include <cstddef>
#include <filesystem>
#include <string>

namespace d51 {

struct FailureRecord {
    std::string kind;
    std::string file;
    std::size_t line = 0;    // 0: none
    std::size_t column = 0;  // 0: none
    std::string found;
    std::string problem;
};

std::string recordText(const FailureRecord& record);

// Writes the record to path; false when it could not be written (the
// message on standard error still says what went wrong).
bool writeRecord(const std::filesystem::path& path, const FailureRecord& record);

}  // namespace d51
