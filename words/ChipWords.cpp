#include "words/ChipWords.h"

#include <algorithm>
#include <string_view>
#include <utility>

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

std::string FaultText(const ChipFault& fault, FaultReader reader)
{
    std::string text;
    switch (fault.kind) {
    case FailureKind::ChipStopped: text = "stopped on request; the board was left idle"; break;
    case FailureKind::ChipPortFailed: text = PortFailedText(fault); break;
    case FailureKind::PulseOverran: text = PulseText(fault); break;
    default: break;   // a ChipFault holds one of the three kinds above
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

std::vector<std::string> DifferenceHints(const DifferenceLook& look, bool wrote, bool erasedFirst,
                                         std::string_view boardNote)
{
    std::vector<std::string> hints;
    if (look.allRead00)
        hints.emplace_back(kLockBit2Hint);
    if (look.allReadFF && wrote)
        hints.emplace_back(erasedFirst ? kNothingProgrammedAfterEraseHint : kNothingProgrammedHint);
    else if (look.allReadFF)
        hints.push_back(std::string(kReadsErasedHint) + (boardNote.empty() ? "" : "; " + std::string(boardNote)));
    return hints;
}

std::string NotErasedText(const DifferenceLook& look)
{
    if (look.needErase == 0)
        return "";
    // Programming only clears bits: a byte that needs a bit set that the
    // chip holds cleared shows that the chip was not erased.
    return "write: the chip was not erased: " + std::to_string(look.needErase) +
           (look.needErase == 1 ? " byte needs" : " bytes need") +
           " bits set that only an erase sets; cwv or update erases it first";
}

std::string ReadOutHint(ReadOutLook look)
{
    switch (look) {
    case ReadOutLook::All00: return kLockBit2Hint;
    case ReadOutLook::AllFF: return kReadsErasedHint;
    case ReadOutLook::Empty:
    case ReadOutLook::Mixed: break;
    }
    return "";
}

} // namespace zandor
