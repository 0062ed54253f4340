#pragma once
// Intel HEX text for the tests, made in one place: records with upper-case
// digits and their checksums, as srec_cat and sdcc's packihx write them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ztest {

// One record with its checksum: HexRecord(0x00, 0x0100, {1, 2}) is
// ":020100000102FA".
inline std::string HexRecord(uint8_t type, uint16_t address, const std::vector<uint8_t>& data)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string line = ":";
    unsigned sum = 0;
    auto put = [&](unsigned byte) {
        line += digits[(byte >> 4) & 0xF];
        line += digits[byte & 0xF];
        sum += byte;
    };
    put(static_cast<unsigned>(data.size()) & 0xFF);
    put(address >> 8u);
    put(address & 0xFFu);
    put(type);
    for (uint8_t b : data)
        put(b);
    put((0x100 - (sum & 0xFF)) & 0xFF);
    return line;
}

// An image of single bytes: a data record of up to 16 bytes for each run of
// consecutive addresses, then the end record, each line ended by `lineEnd`.
inline std::string HexImage(const std::map<uint16_t, uint8_t>& bytes, const std::string& lineEnd = "\r\n")
{
    std::string text;
    std::vector<uint8_t> run;
    uint16_t start = 0;
    for (const auto& [address, value] : bytes) {
        if (!run.empty() && (address != start + run.size() || run.size() == 16)) {
            text += HexRecord(0x00, start, run) + lineEnd;
            run.clear();
        }
        if (run.empty())
            start = address;
        run.push_back(value);
    }
    if (!run.empty())
        text += HexRecord(0x00, start, run) + lineEnd;
    return text + ":00000001FF" + lineEnd;
}

// One S-record of `type` ('0'..'9') with its count and checksum around
// `hexBody` (the address and data as hex digits, as the record gives them):
// SRecord('1', "0000AA") is "S1040000AA51".
inline std::string SRecord(char type, const std::string& hexBody)
{
    static const char digits[] = "0123456789ABCDEF";
    unsigned sum = 0, count = 1;   // the checksum byte counts itself
    for (size_t i = 0; i + 1 < hexBody.size(); i += 2, ++count)
        sum += static_cast<unsigned>(std::stoi(hexBody.substr(i, 2), nullptr, 16));
    sum += count;
    const unsigned check = ~sum & 0xFF;
    return std::string("S") + type + digits[count >> 4] + digits[count & 15] + hexBody + digits[check >> 4] +
           digits[check & 15];
}

} // namespace ztest
