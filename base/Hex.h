#pragma once
// Hex digits as every message, trace and file of the programs writes them.
#include <cstdint>
#include <string>

namespace zandor {

// Upper-case hex, at least `digits` digits (more when v needs them).
std::string UpperHex(uint32_t v, int digits);

// An address or a byte as zandor-cli writes it in its lines and in --json:
// 0x01A3, 0xFF (`digits` at least). The window's texts write 0FFF (with
// UpperHex), d51 its listing's 01A3H.
std::string CliHex(uint32_t v, int digits);

// The value of one hexadecimal digit of either case; -1 for any other
// character. Every reader of hex text (the image's records, the simulated
// chip's file, d51's input) takes its digits through this one.
int HexDigit(char c);

} // namespace zandor
