#include "words/ChipWords.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "base/Errors.h"
#include "base/Hex.h"
#include "chip/ChipSignature.h"
#include "words/PortWords.h"

namespace zandor {

namespace {

// The stage a port failed in, and what the chip holds after it.
struct FailedStage {
    const char* during;
    const char* chip;
};
constexpr FailedStage kFailedStages[] = {
    {"the erase", "the chip may be partly erased"},                                     // Erase
    {"the write", "the chip is only partly programmed: erase it and write it again"},   // Write
    {"the verification", "the verification is incomplete; the chip is unchanged"},      // Verify
    {"the read-out", "the read-out is incomplete; the chip is unchanged"},              // Read
    {"the lock bits", "the lock bits may not be programmed"},                           // Lock
    {"the read-out", "the read-out is incomplete; the chip is unchanged"},              // Signature
};

std::string PortFailedText(const ChipFault& f)
{
    const FailedStage* s = f.stage ? &kFailedStages[static_cast<size_t>(*f.stage)] : nullptr;
    const std::string during = s ? std::string(" during ") + s->during : "";
    std::string text;
    // The USB adapter that left the bus is the subject of the sentence; any
    // other port failure is the reason the port stopped answering.
    if (f.portFailure.kind == FailureKind::PortAdapterLost)
        text = "the USB adapter stopped answering" + during + " (unplugged?): " + f.portFailure.detail;
    else
        text = "the port stopped answering" + during + " (" + PortAccount(f.portFailure) + ")";
    text += "; the closing sequence was sent as far as the port answered";
    if (s)
        text += std::string("; ") + s->chip;
    return text;
}

std::string PulseText(const ChipFault& f)
{
    return "the programming pulse of the byte at " + UpperHex(f.address, 4) +
           " could not be kept within 110 us (the last lasted " + std::to_string(f.pulseNs / 1000) +
           " us): the computer is too busy; the chip is not completely programmed";
}

// How far the image got: "the chip was erased and holds the image up to
// 0x031F; run cwv again". "" when nothing was done to the chip.
std::string HoldingText(const ChipHolding& h)
{
    const std::string again = "; run cwv again";
    if (!h.eraseBegun && !h.writeBegun)
        return "";
    if (h.eraseBegun && !h.erased)
        return "the erase may not have finished: the chip may hold part of what it held" + again;
    const std::string state = h.erased ? "the chip was erased and " : "the chip was not erased and ";
    if (!h.writeBegun)
        return state + "holds none of the image" + again;
    if (h.writeDone)
        return state + "holds the whole image, not verified" + again;
    if (!h.lastAddress)
        return state + "holds none of the image" + again;
    return state + "holds the image up to " + CliHex(*h.lastAddress, 4) + again;
}

} // namespace

ByteSegments PlanForChip(const ImageText& text, const ChipIdentity& chip)
{
    HexWalk walk = WalkHexText(text);
    if (const std::string refusal = AddressRefusal(walk, chip); !refusal.empty())
        throw CommandError(refusal);
    return std::move(walk.bytes);
}

std::string AddressRefusal(const HexWalk& walk, const ChipIdentity& chip)
{
    const AddressFault f = FindAddressFault(walk, chip.memory);
    const std::string line = "Line " + std::to_string(f.line + 1) + ": ";
    const std::string name(chip.name);
    // The record type as the file writes it: 02, 04.
    const std::string type = (f.type >= 0 && f.type < 10 ? "0" : "") + std::to_string(f.type);
    const std::string nothingSent = "; nothing was sent to the chip.";
    switch (f.kind) {
    case AddressFault::None: return "";
    case AddressFault::BaseCount:
        return line + "an extended address record (type " + type + ") must hold 2 data bytes, this one holds " +
               std::to_string(f.length) + nothingSent;
    case AddressFault::BaseNotZero:
        return line + "an extended address record (type " + type +
               ") with a base other than 0 moves the data after it to addresses the " + name + " does not have" +
               nothingSent;
    case AddressFault::BeyondMemory:
        return line + "address " + UpperHex(f.address, 4) + " is beyond the " + std::to_string(chip.memory) +
               " bytes of the " + name + " (0000 to " + UpperHex(chip.memory - 1u, 4) + ")" + nothingSent;
    }
    return "";
}

std::string FaultText(const ChipFault& fault, FaultReader reader)
{
    std::string text;
    switch (fault.kind) {
    case FaultKind::Stopped: text = "stopped on request; the board was left idle"; break;
    case FaultKind::PortFailed: text = PortFailedText(fault); break;
    case FaultKind::PulseOverran: text = PulseText(fault); break;
    }
    if (reader == FaultReader::Cli)
        if (const std::string holding = HoldingText(fault.holding); !holding.empty())
            text += "; " + holding;
    return text;
}

std::string SignatureText(std::span<const uint8_t> bytes)
{
    std::string text;
    for (const uint8_t b : bytes) {
        if (!text.empty())
            text += ' ';
        text += UpperHex(b, 2);
    }
    return text;
}

SignatureMatch IdentifySignature(std::span<const uint8_t> bytes)
{
    if (bytes.empty())
        return {nullptr, "no signature bytes were read"};
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xFF; }))
        return {nullptr, std::string(kNoChipAnswers)};
    if (const DevicePart* part = PartOfSignature(bytes))
        return {part, std::string(part->name)};
    return {nullptr, "unknown signature " + SignatureText(bytes) + " (not one of the " + ChipTypeCount() + " types)"};
}

} // namespace zandor
