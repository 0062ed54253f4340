#include "words/ChipWords.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "base/Errors.h"
#include "base/Hex.h"
#include "chip/ChipSignature.h"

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
    // A port whose own account says who stopped answering ("the USB
    // adapter stopped answering (unplugged?): ...") is the subject of the
    // sentence; the stage goes into it. Any other account is the reason.
    constexpr std::string_view kStopped = " stopped answering";
    const size_t stopped = f.portFailure.find(kStopped);
    if (f.portFailure.rfind("the ", 0) == 0 && stopped != std::string::npos)
        text = f.portFailure.substr(0, stopped + kStopped.size()) + during +
               f.portFailure.substr(stopped + kStopped.size());
    else
        text = "the port stopped answering" + during + " (" + f.portFailure + ")";
    text += "; the closing sequence was sent as far as the port answered";
    if (s)
        text += std::string("; ") + s->chip;
    return text;
}

std::string PulseText(const ChipFault& f)
{
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "the programming pulse of the byte at %04X could not be kept within 110 us (the last lasted %lld "
                  "us): the computer is too busy; the chip is not completely programmed",
                  static_cast<unsigned>(f.address), static_cast<long long>(f.pulseNs / 1000));
    return buf;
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
    return state + "holds the image up to 0x" + UpperHex(*h.lastAddress, 4) + again;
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
    const std::string name(chip.name);
    char text[200];
    switch (f.kind) {
    case AddressFault::None: return "";
    case AddressFault::BaseCount:
        std::snprintf(text, sizeof text,
                      "Line %zu: an extended address record (type %02d) must hold 2 data bytes, this one holds "
                      "%u; nothing was sent to the chip.",
                      f.line + 1, f.type, static_cast<unsigned>(f.length));
        break;
    case AddressFault::BaseNotZero:
        std::snprintf(text, sizeof text,
                      "Line %zu: an extended address record (type %02d) with a base other than 0 moves the data "
                      "after it to addresses the %s does not have; nothing was sent to the chip.",
                      f.line + 1, f.type, name.c_str());
        break;
    case AddressFault::BeyondMemory:
        std::snprintf(text, sizeof text,
                      "Line %zu: address %04X is beyond the %u bytes of the %s (0000 to %04X); nothing was sent "
                      "to the chip.",
                      f.line + 1, static_cast<unsigned>(f.address), static_cast<unsigned>(chip.memory), name.c_str(),
                      static_cast<unsigned>(chip.memory - 1));
        break;
    }
    return text;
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
