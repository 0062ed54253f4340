#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "chip/ChipIdentity.h"
#include "chip/ChipLock.h"

namespace zandor {

// The window's words for the chip commands. "\r" starts a new line.
inline constexpr const char* kSelectProcessor = "Select processor in device menu";
inline constexpr const char* kFileWasBurn = "File was burn !";
inline constexpr const char* kCheckSuccessful = "File Check successful!";
inline constexpr const char* kVerifyNotCorrect = "Verifing not correct !!!";
inline constexpr const char* kNoLockBit = "No Lock Bit Select";
inline constexpr const char* kTaskComplete = "Task complete !";
// The device caption while no type is chosen.
inline constexpr std::string_view kNoSelect = "   No Select";

inline std::string ChipClearMessage(const std::string& chipName)
{
    return "Chip  " + chipName + "  is clear";
}

// A 20-pin chip type refused because the loaded code does not fit it;
// `codeSize` is the code-size text as it stands.
inline std::string SizeRefusalMessage(const std::string& codeSize, const ChipIdentity& type)
{
    return "Code size in byte is " + codeSize + " and memory size for " + std::string(type.name) + " is only " +
           std::to_string(type.memory) + " byte\rUse other processor with more memory!!!";
}

// "Lock Bit 1 2  burn successful.": each bit that went out, a blank for
// each that did not; kNoLockBit when none did.
inline std::string LockMessage(const LockBits& sent)
{
    if (!sent.any())
        return kNoLockBit;
    return std::string("Lock Bit ") + (sent.bit[0] ? "1" : "") + " " + (sent.bit[1] ? "2" : "") + " " +
           (sent.bit[2] ? "3" : "") + " burn successful.";
}

inline std::string MismatchMessage(uint16_t address, uint8_t chipByte, uint8_t fileByte)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "Not correct on adress (Hex): %04X\rOn chip =%02X  In file= %02X\r Continue ? ",
                  static_cast<unsigned>(address), static_cast<unsigned>(chipByte), static_cast<unsigned>(fileByte));
    return buf;
}

} // namespace zandor
