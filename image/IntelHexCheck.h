#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/Failure.h"
#include "image/ImageText.h"

namespace zandor {

// The loader's cells. One instance lives as long as the window (or the
// command-line run): RecordCountdown and PairValue carry over from one load
// to the next, as the window's cells do.
struct HexLoaderCells {
    int32_t Checksum = 0;        // running checksum of the line, 0x10000 at its start
    int32_t ByteTotal = 0;       // code bytes of the data records checked so far
    int32_t LinesLeft = 0;       // lines not yet checked, counting the one in hand
    int32_t RecordCountdown = 0; // pairs still to take before the checksum pair, plus one
    int32_t PairValue = 0;       // value of the pair last converted
    int32_t LoadError = 0;       // 0 while the check runs clean, 10 once it failed
};

enum class HexOutcome { Passed, Failed, TooLarge };

struct HexCheckResult {
    HexOutcome outcome;
    std::string message; // the exact text to show the user, "" when none
    int32_t codeSize;    // the code size in bytes on Passed, else 0
    // Failed and TooLarge: what the check met, as a failure value (no path:
    // the caller knows the file). HexIllegalPair with the pair and
    // HexControlSum, each with the 1-based line of the loaded text;
    // HexOverWindowLimit with the code bytes counted.
    std::optional<Failure> failure;
};

// The largest code image any of the chips takes.
constexpr int32_t kMaxCodeSize = 4096;

// Checks the freshly loaded lines of an Intel HEX file as the Open command
// does: each line, always the first one of `image`, is walked pair by pair
// (characters and checksum) and removed, until an end line (first two pairs
// "00", left in place) or the first failure. Lines running out before an end
// line fail naming an empty pair. On Passed `image` holds the end line and
// the lines after it, on Failed the lines after the failing one, and on
// TooLarge nothing. The caller loads the file into the view again
// afterwards, except after TooLarge.
//
// `tell`, when given, receives the message at the moment the check meets
// it: while the failing line is still the first line of `image`, or, for a
// file that is too large, before `image` is emptied. The message is also in
// the result.
using CheckTell = std::function<void(const std::string& message)>;
HexCheckResult CheckImage(ImageText& image, HexLoaderCells& cells, const CheckTell& tell = {});
// The same, telling the failure value (as in the result; its line is not
// set yet), which the front-end words (words/FailureWords.h).
using CheckFailureTell = std::function<void(const Failure& failure)>;
HexCheckResult CheckImage(ImageText& image, HexLoaderCells& cells, const CheckFailureTell& tell);

// The messages of the check.
std::string IllegalCharMessage(const std::string& pair);
inline constexpr std::string_view kCorruptFileMessage = "File is corrupt   !!! \rControl sum is incorrect .";
inline constexpr std::string_view kTooLargeMessage = "File has more than 4096 Byte !!";

} // namespace zandor
