#include "Names.h"

#include <array>

#include "base/Hex.h"

namespace d51 {
namespace {

// A number as the listing writes it: 01A3H, 0FFH.
std::string hexNumber(unsigned value, int digits) {
    const std::string text = zandor::UpperHex(value, digits) + "H";
    // A leading letter would read as a symbol.
    if (text[0] >= 'A' && text[0] <= 'F') return "0" + text;
    return text;
}

struct Named {
    std::uint8_t address;
    const char* name;
};

// The SFRs of the basic 8051 (AT89C51/AT89C2051 family).
constexpr std::array<Named, 21> kSfrs = {{
    {0x80, "P0"},   {0x81, "SP"},   {0x82, "DPL"},  {0x83, "DPH"},  {0x87, "PCON"},
    {0x88, "TCON"}, {0x89, "TMOD"}, {0x8A, "TL0"},  {0x8B, "TL1"},  {0x8C, "TH0"},
    {0x8D, "TH1"},  {0x90, "P1"},   {0x98, "SCON"}, {0x99, "SBUF"}, {0xA0, "P2"},
    {0xA8, "IE"},   {0xB0, "P3"},   {0xB8, "IP"},   {0xD0, "PSW"},  {0xE0, "ACC"},
    {0xF0, "B"},
}};

// Bits with a name of their own; the rest of a bit-addressable SFR's bits
// (IE.5, PSW.1, P1.4, ACC.3, ...) are written SFR.n.
constexpr std::array<Named, 34> kBits = {{
    {0x88, "IT0"}, {0x89, "IE0"}, {0x8A, "IT1"}, {0x8B, "IE1"},
    {0x8C, "TR0"}, {0x8D, "TF0"}, {0x8E, "TR1"}, {0x8F, "TF1"},
    {0x98, "RI"},  {0x99, "TI"},  {0x9A, "RB8"}, {0x9B, "TB8"},
    {0x9C, "REN"}, {0x9D, "SM2"}, {0x9E, "SM1"}, {0x9F, "SM0"},
    {0xA8, "EX0"}, {0xA9, "ET0"}, {0xAA, "EX1"}, {0xAB, "ET1"}, {0xAC, "ES"}, {0xAF, "EA"},
    {0xB8, "PX0"}, {0xB9, "PT0"}, {0xBA, "PX1"}, {0xBB, "PT1"}, {0xBC, "PS"},
    {0xD0, "P"},   {0xD2, "OV"},  {0xD3, "RS0"}, {0xD4, "RS1"}, {0xD5, "F0"}, {0xD6, "AC"}, {0xD7, "CY"},
}};

const char* find(const auto& table, std::uint8_t address) {
    for (const Named& entry : table) {
        if (entry.address == address) return entry.name;
    }
    return nullptr;
}

}  // namespace

std::string messageAddress(std::uint32_t value) { return zandor::UpperHex(value & 0xFFFFu, 4) + "H"; }

std::string hexByte(std::uint8_t value) { return hexNumber(value, 2); }
std::string hexWord(std::uint16_t value) { return hexNumber(value, 4); }

std::string directName(std::uint8_t address) {
    if (const char* name = find(kSfrs, address)) return name;
    return hexByte(address);
}

std::string bitName(std::uint8_t bit) {
    if (bit < 0x80) return hexByte(bit);  // bit-addressable RAM 20H-2FH
    if (const char* name = find(kBits, bit)) return name;
    // Bits 80H-FFH belong to the SFRs whose address ends in 0 or 8.
    const auto sfr = static_cast<std::uint8_t>(bit & 0xF8);
    if (const char* name = find(kSfrs, sfr)) return std::string(name) + "." + std::to_string(bit & 7);
    return hexByte(bit);
}

}  // namespace d51
