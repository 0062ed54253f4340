#include "image/IntelHexCheck.h"

#include <algorithm>
#include <limits>

namespace zandor {

std::string IllegalCharMessage(const std::string& pair)
{
    return "File contains illegal char =  " + pair + " ! ";
}

namespace {

constexpr int32_t kChecksumStart = 0x10000;
constexpr int32_t kLoadFailed = 10;
constexpr int32_t kDataRecord = 0x00;
// TextPos after the pair of a record's count field and of its type field.
constexpr int32_t kCountPos = 2;
constexpr int32_t kTypePos = 8;

// The cells count down and subtract byte after byte; on a line of millions
// of pairs they wrap instead of overflowing.
int32_t Minus(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The code size never wraps round to a small number, however big the file.
int32_t SaturatingPlus(int32_t total, int32_t count)
{
    if (total > std::numeric_limits<int32_t>::max() - count)
        return std::numeric_limits<int32_t>::max();
    return total + count;
}

enum class LineEnd { Checked, EndLine, Failed };

// Whoever is told what the check meets, at the moment it meets it.
using Teller = std::function<void(const std::string& message, const Failure& failure)>;

// Reads the next pair into PairValue; on an illegal pair records the failure
// and its message and returns false.
bool TakePair(ImageText& image, HexLoaderCells& cells, std::string& message, Failure& failure)
{
    const std::string pair = image.readPair();
    const auto value = ImageText::PairValue(image.HexToken);
    if (!value) {
        message = IllegalCharMessage(pair);
        failure = {.kind = FailureKind::HexIllegalPair, .found = pair};
        cells.LoadError = kLoadFailed;
        return false;
    }
    cells.PairValue = *value;
    return true;
}

// Walks the pairs of the first line from TextPos up to and including its
// checksum pair. Stops at the first illegal pair or a wrong checksum.
void WalkRecord(ImageText& image, HexLoaderCells& cells, std::string& message, Failure& failure)
{
    int32_t count = 0; // the count of this line, added once its type shows a data record
    for (;;) {
        if (!TakePair(image, cells, message, failure))
            return;
        if (image.TextPos == kCountPos) {
            count = cells.PairValue;
            cells.RecordCountdown = cells.PairValue + 5;
        }
        // Only data records hold code: an extended-address record at the
        // head of a file adds nothing to the size.
        if (image.TextPos == kTypePos && cells.PairValue == kDataRecord)
            cells.ByteTotal = SaturatingPlus(cells.ByteTotal, count);
        cells.Checksum = Minus(cells.Checksum, cells.PairValue);
        cells.RecordCountdown = Minus(cells.RecordCountdown, 1);
        if (cells.RecordCountdown == 1)
            break;
    }
    if (!TakePair(image, cells, message, failure))
        return;
    // The low 8 bits of 0x10000 minus the bytes are the two's complement of
    // their sum: what the checksum field must hold.
    if (cells.PairValue != static_cast<int32_t>(static_cast<uint32_t>(cells.Checksum) & 0xFF)) {
        message = std::string(kCorruptFileMessage);
        failure = {.kind = FailureKind::HexControlSum};
        cells.LoadError = kLoadFailed;
    }
}

// Checks the first line of the view and removes it, unless it is an end line.
LineEnd CheckFirstLine(ImageText& image, HexLoaderCells& cells, std::string& message, Failure& failure,
                       const Teller& tell)
{
    image.TextPos = 0;
    // A record begins with its colon, which the walk of its pairs passes
    // over: a line that begins otherwise is no record (text that is not
    // Intel HEX), and its first pair is shown as the illegal one.
    if (!image.empty() && !image.lines().front().empty() && image.lines().front().front() != ':') {
        message = IllegalCharMessage(image.lines().front().substr(0, 2));
        failure = {.kind = FailureKind::HexIllegalPair, .found = image.lines().front().substr(0, 2)};
        cells.LoadError = kLoadFailed;
    } else {
        image.readPair();
        if (image.HexToken == "$00") {
            image.readPair();
            if (image.HexToken == "$00")
                return LineEnd::EndLine;
        }
        // Back to the count field. After a first pair "00" and a second one
        // that is not, the walk starts at the second pair instead and takes
        // no count: it then runs on until an illegal pair, the line break at
        // the latest.
        image.TextPos = Minus(image.TextPos, 2);
        WalkRecord(image, cells, message, failure);
    }
    if (cells.LoadError != 0 && tell)
        tell(message, failure);

    image.removeFirstLine();
    cells.Checksum = kChecksumStart;
    cells.LinesLeft = Minus(cells.LinesLeft, 1);
    return cells.LoadError != 0 ? LineEnd::Failed : LineEnd::Checked;
}

HexCheckResult Check(ImageText& image, HexLoaderCells& cells, const Teller& tell)
{
    cells.Checksum = kChecksumStart;
    cells.ByteTotal = 0;
    cells.LinesLeft = static_cast<int32_t>(
        std::min<size_t>(image.lineCount(), std::numeric_limits<int32_t>::max()));
    cells.LoadError = 0;

    // Every line is checked up to an end line. When the lines run out first,
    // the next read finds no characters and fails naming an empty pair, so
    // the loop always ends.
    std::string message;
    Failure failure;
    for (size_t line = 1;; ++line) {
        const LineEnd end = CheckFirstLine(image, cells, message, failure, tell);
        if (end == LineEnd::EndLine)
            break;
        if (end == LineEnd::Failed) {
            failure.line = line;
            return {HexOutcome::Failed, message, 0, failure};
        }
    }

    if (cells.ByteTotal > kMaxCodeSize) {
        const Failure tooLarge{.kind = FailureKind::HexOverWindowLimit, .count = cells.ByteTotal};
        if (tell)
            tell(std::string(kTooLargeMessage), tooLarge);
        image.clear();
        return {HexOutcome::TooLarge, std::string(kTooLargeMessage), 0, tooLarge};
    }
    const int32_t size = cells.ByteTotal;
    cells.ByteTotal = 0;
    return {HexOutcome::Passed, "", size, std::nullopt};
}

} // namespace

HexCheckResult CheckImage(ImageText& image, HexLoaderCells& cells, const CheckTell& tell)
{
    if (!tell)
        return Check(image, cells, {});
    return Check(image, cells, [&tell](const std::string& message, const Failure&) { tell(message); });
}

HexCheckResult CheckImage(ImageText& image, HexLoaderCells& cells, const CheckFailureTell& tell)
{
    if (!tell)
        return Check(image, cells, {});
    return Check(image, cells, [&tell](const std::string&, const Failure& failure) { tell(failure); });
}

} // namespace zandor
