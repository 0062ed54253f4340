#include "cli/SignatureCheck.h"

#include <bit>

#include "cli/Console.h"
#include "words/ChipWords.h"

namespace zandor::cli {

namespace {

struct OneBitOff {
    const DevicePart* part;
    size_t byte;   // which signature byte, from 0
    int bit;       // which bit of it, 0 (LSB) to 7
};

constexpr const char* kWayOut = "; nothing was done (-F or --no-check-id goes on without the check)";

// The chip's pin that carries data bit `bit` in programming mode and the
// PC's data line it reaches (sim/Wiring.h): P1.n on the 20-pin chips, whose
// bits travel reversed (P1.0 on D7), P0.n on the 40-pin ones (P0.0 on D0).
std::string DataLine(const DevicePart& part, int bit)
{
    const int line = part.is20Pin() ? 7 - bit : bit;
    return std::string(part.is20Pin() ? "P1." : "P0.") + std::to_string(bit) + ", the port's D" + std::to_string(line);
}

std::string Ordinal(size_t i)
{
    static const char* const kWords[] = {"first", "second", "third"};
    return i < 3 ? kWords[i] : std::to_string(i + 1) + "th";
}

// "AT89C2051's 1E 21" and "bit 1 of the second byte (P1.1, the port's D6)".
std::string TypeSignature(const OneBitOff& n)
{
    return std::string(n.part->name) + "'s " + SignatureText(n.part->signature.bytes);
}

std::string WrongBit(const OneBitOff& n)
{
    return "bit " + std::to_string(n.bit) + " of the " + Ordinal(n.byte) + " byte (" + DataLine(*n.part, n.bit) + ")";
}

// The family that is not `chosen`'s, in words.
std::string OtherFamily(const DevicePart& chosen)
{
    std::string names;
    for (const auto& part : kDeviceParts)
        if (part.family != chosen.family)
            names += (names.empty() ? "" : ", ") + std::string(part.name);
    return std::string(chosen.is20Pin() ? "a 40-pin chip (" : "a 20-pin chip (") + names + ") where --chip names the " +
           (chosen.is20Pin() ? "20-pin " : "40-pin ") + std::string(chosen.name);
}

// The types of the family that was read (as many signature bytes as
// `bytes` holds) whose signature is one bit away from `bytes`, `chosen`
// first when it is among them.
std::vector<OneBitOff> OneBitAway(std::span<const uint8_t> bytes, const DevicePart& chosen)
{
    std::vector<OneBitOff> found;
    for (const auto& part : kDeviceParts) {
        const auto& sig = part.signature.bytes;
        if (sig.size() != bytes.size())
            continue;
        int bits = 0;
        OneBitOff off{&part, 0, 0};
        for (size_t i = 0; i < sig.size(); ++i) {
            const unsigned diff = static_cast<unsigned>(sig[i] ^ bytes[i]);
            bits += std::popcount(diff);
            if (diff != 0) {
                off.byte = i;
                off.bit = std::countr_zero(diff);
            }
        }
        if (bits != 1)
            continue;
        if (&part == &chosen)
            found.insert(found.begin(), off);
        else
            found.push_back(off);
    }
    return found;
}

} // namespace


std::string UnknownSignatureRefusal(const char* command, std::span<const uint8_t> bytes, const DevicePart& chosen)
{
    const std::string read = std::string(command) + ": the signature at " + Hex(chosen.signature.address, 4) +
                             " reads " + SignatureText(bytes);
    const std::vector<OneBitOff> near = OneBitAway(bytes, chosen);
    if (near.size() == 1)
        return read + ": " + TypeSignature(near.front()) + " with " + WrongBit(near.front()) +
               " wrong: likely a bad contact on that line (reseat the chip, check the socket)" + kWayOut;
    if (!near.empty()) {
        std::string list;
        for (size_t i = 0; i < near.size(); ++i)
            list += std::string(i == 0 ? "" : i + 1 == near.size() ? " or " : ", ") + TypeSignature(near[i]) +
                    " in " + WrongBit(near[i]);
        return read + ": one bit off " + list +
               ": likely a bad contact on one of those lines (reseat the chip, check the socket)" + kWayOut;
    }
    return read + ", which names no chip type; likely: no chip in the socket, " + OtherFamily(chosen) +
           ", a board without signature mode, or the board not powered" + kWayOut;
}

} // namespace zandor::cli
