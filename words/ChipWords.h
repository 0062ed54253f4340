#pragma once
// The words both front-ends give what the chip commands report: an image
// they refuse, a command that ended early (a ChipFault), and what signature
// bytes say about the chip in the socket. The chip commands themselves speak
// no words.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "chip/ChipFault.h"
#include "chip/DevicePart.h"
#include "image/HexWalk.h"
#include "image/ImageText.h"

namespace zandor {

// Who reads the words: the window keeps its own texts; zandor-cli adds to
// them how far the image got, from what the fault says the chip holds.
enum class FaultReader { Window, Cli };

// A command that ended early, in one line: what stopped it, in which stage,
// and what the chip holds now. "the port stopped answering during the write
// (No such device); the closing sequence was sent as far as the port
// answered; the chip is only partly programmed: erase it and write it
// again", and for zandor-cli then "; the chip was erased and holds the image
// up to 0x031F; run cwv again".
std::string FaultText(const ChipFault& fault, FaultReader reader);

// What signature bytes say about the chip in the socket.
struct SignatureMatch {
    const DevicePart* part = nullptr;   // the type they name; nullptr when none
    std::string text;                   // the type's name, or why none is named
};

// Names the type whose signature equals `bytes`. All FF: "no chip answers
// (all FF): empty socket or chip not seated". Anything else: "unknown
// signature 1E 99 (not one of the five types)" (the number of types of
// the table, in words).
SignatureMatch IdentifySignature(std::span<const uint8_t> bytes);

// "1E 21": the bytes as upper-case hex pairs, one blank between.
std::string SignatureText(std::span<const uint8_t> bytes);

inline constexpr std::string_view kNoChipAnswers = "no chip answers (all FF): empty socket or chip not seated";

} // namespace zandor
