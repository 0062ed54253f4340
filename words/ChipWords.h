#pragma once
// The words both front-ends give what the chip commands report: an image
// they refuse, a command that ended early (a ChipFault), and what signature
// bytes say about the chip in the socket. The chip commands themselves speak
// no words.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chip/ChipFault.h"
#include "chip/ChipFindings.h"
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

// The hints zandor-cli gives after a verdict or a read-out: what the bytes
// found suggest (chip/ChipFindings.h).
// What a read-out of all FF may mean.
inline constexpr const char* kReadsErasedHint =
    "every byte read FF: an empty socket reads the same (id tells them apart)";
// What bytes just written that all read back erased may mean, the likeliest
// first. After an erase, lock bit 1 is not among them: the erase clears it.
inline constexpr const char* kNothingProgrammedHint =
    "every byte written still reads FF: nothing was programmed; likely causes, in order: lock bit 1 is set (cwv "
    "or update erases it), no 12 V at the board, the wrong chip type (--chip), no chip in the socket";
inline constexpr const char* kNothingProgrammedAfterEraseHint =
    "every byte written still reads FF: nothing was programmed; likely causes, in order: no 12 V at the board, "
    "the wrong chip type (--chip), no chip in the socket";
inline constexpr const char* kLockBit2Hint =
    "every byte read 00: lock bit 2 may be set (it stops the chip from being read; only an erase clears it)";
// A board without pull-up resistors on the data lines, as the probe finds it.
inline constexpr const char* kPartlyReadBack =
    "the port reads back what it writes only partly: the board's pull-up resistors are missing or the port is "
    "not bidirectional";

// What the differences of a whole verification suggest, one hint a line.
// `wrote`: the command programmed the bytes just before; `erasedFirst`: it
// erased the chip before that (cwv). `boardNote`: what the board is known to
// do that explains a chip reading erased ("" for a real board).
std::vector<std::string> DifferenceHints(const DifferenceLook& look, bool wrote, bool erasedFirst,
                                         std::string_view boardNote);
// After a write that was not preceded by an erase and differs: the line
// that says the chip was not erased, "" when no byte needs a bit set.
std::string NotErasedText(const DifferenceLook& look);
// What a read-out (also the blank check's) tells beyond its bytes: all 00
// (lock bit 2), all FF (an empty socket reads the same); "" for anything
// else.
std::string ReadOutHint(ReadOutLook look);

} // namespace zandor
