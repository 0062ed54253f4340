#include "cli/AdapterLostReport.h"

#include <cstdio>

namespace zandor::cli {

std::string AdapterLostText(const std::string& what, const std::string& command, const std::string& stage,
                            const ChipState& state, const DevicePart& part)
{
    char at[64];
    const unsigned address = (static_cast<unsigned>(state.AddrHigh) << 8) + state.AddrLow;
    // 40-pin chips get the address of every byte; a 20-pin walk knows the
    // record it was in.
    std::snprintf(at, sizeof at, part.is20Pin() ? "in the record at 0x%04X" : "at 0x%04X", address & 0xFFFFu);
    const std::string offBoard = "; the board may still hold 12 V on the chip: switch the board off before "
                                 "taking the chip out";
    if (stage == "write")
        return what + ": the write stopped " + at + "; the bytes before it are programmed, from there on the "
               "chip holds what it held before" + offBoard + ", then erase and write again";
    if (stage == "verify" || stage == "read")
        return what + ": the " + stage + " stopped " + at + "; reading changed nothing on the chip" + offBoard;
    if (command == "lock")
        return what + ": the lock bits may be partly programmed" + offBoard + ", then lock again";
    if (command == "erase" || command == "cwv" || command == "update")
        return what + ": the erase may not have finished, the chip may hold part of its old contents" + offBoard
               + ", then run " + command + " again";
    return what + offBoard;
}

} // namespace zandor::cli
