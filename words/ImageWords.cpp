// The words of a refused image. The window says the Open check's texts
// ("File is corrupt ...") and the walk's ("'$G0' is not a valid integer
// value") exactly as it always has; zandor-cli names the file and the line
// and says what is wrong with the values it found.
#include "words/ImageWords.h"

#include "base/Hex.h"
#include "image/IntelHexCheck.h"
#include "image/RecordText.h"
#include "words/FailureWords.h"

namespace zandor {

std::string Thousands(int64_t n)
{
    // Built forwards, a comma before each group of three digits from the
    // right; the magnitude taken unsigned, so that the smallest int64 has one.
    const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    const std::string digits = std::to_string(magnitude);
    std::string out = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::string Plural(int64_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

namespace {

// How zandor-cli names the file: its path, or "standard input".
std::string Name(const Failure& f) { return f.path == "-" ? "standard input" : f.path; }

std::string Num(const std::optional<size_t>& n) { return std::to_string(n.value_or(0)); }

// A character of the file, as the user can read it: 'G', the byte 0x07.
std::string Char(const Failure& f) { return f.found.empty() ? "nothing" : ShownChar(f.found.front()); }

// The record type as the file writes it: 02, 04.
std::string RecordType(int64_t type)
{
    return (type >= 0 && type < 10 ? "0" : "") + std::to_string(type);
}

// The address refusals, in the window's words (zandor-cli puts the file's
// name before them).
std::string AddressText(const Failure& f)
{
    const std::string line = "Line " + Num(f.line) + ": ";
    const std::string nothingSent = "; nothing was sent to the chip.";
    const std::string type = RecordType(f.actual.value_or(0));
    switch (f.kind) {
    case FailureKind::ImageBaseCount:
        return line + "an extended address record (type " + type + ") must hold 2 data bytes, this one holds " +
               std::to_string(f.count.value_or(0)) + nothingSent;
    case FailureKind::ImageBaseNotZero:
        return line + "an extended address record (type " + type +
               ") with a base other than 0 moves the data after it to addresses the " + f.detail +
               " does not have" + nothingSent;
    case FailureKind::ImageBeyondChip: {
        const auto memory = static_cast<uint32_t>(f.expected.value_or(0));
        return line + "address " + UpperHex(f.address.value_or(0), 4) + " is beyond the " + std::to_string(memory) +
               " bytes of the " + f.detail + " (0000 to " + UpperHex(memory - 1u, 4) + ")" + nothingSent;
    }
    default: return "";
    }
}

// What the window's Open check says, in its own texts.
std::string CheckText(const Failure& f)
{
    switch (f.kind) {
    case FailureKind::HexIllegalPair: return IllegalCharMessage(f.found);
    case FailureKind::HexControlSum: return std::string(kCorruptFileMessage);
    case FailureKind::HexOverWindowLimit: return std::string(kTooLargeMessage);
    default: return "";
    }
}

// What is wrong with an S-record file or the record of the failure's line,
// without the file and the line.
std::string SRecordText(const Failure& f)
{
    const std::string type = f.found;
    const std::string bytesAfterLength = " bytes after the length byte";
    switch (f.kind) {
    case FailureKind::SRecordAfterEnd: return "a record after the end record of line " + Num(f.otherLine);
    case FailureKind::SRecordNotSRecord: return "not an S-record (it starts with " + Char(f) + ", not 'S')";
    case FailureKind::SRecordNoType: return "the record type is missing after 'S'";
    case FailureKind::SRecordUnknownType: return "unknown record type S" + f.found + " (" + Char(f) + " is no type digit)";
    case FailureKind::SRecordReservedType: return type + " records are not accepted (a reserved type)";
    case FailureKind::SRecordBadDigit: return Char(f) + " is not a hexadecimal digit";
    case FailureKind::SRecordOddDigits:
        return "odd number of hex digits (" + std::to_string(f.count.value_or(0)) + "): a byte is cut short";
    case FailureKind::SRecordNoLength: return "the length byte is missing";
    case FailureKind::SRecordLengthMismatch:
        return "bad length: the length byte says " + std::to_string(f.expected.value_or(0)) +
               " bytes follow, the line has " + std::to_string(f.actual.value_or(0));
    case FailureKind::SRecordTooShort:
        return "bad length: an " + type + " record needs at least " + std::to_string(f.expected.value_or(0)) +
               bytesAfterLength + " (address and checksum), this one has " + std::to_string(f.actual.value_or(0));
    case FailureKind::SRecordBadChecksum:
        return "bad checksum " + UpperHex(static_cast<uint32_t>(f.actual.value_or(0)), 2) +
               " (the record's bytes give " + UpperHex(static_cast<uint32_t>(f.expected.value_or(0)), 2) + ")";
    case FailureKind::SRecordBeyondSpace: {
        // S1, S2, S3: 2, 3, 4 address bytes, written as wide as the record has them.
        const int digits = type.size() == 2 && type[1] >= '1' && type[1] <= '3' ? (type[1] - '0' + 1) * 2 : 4;
        const uint32_t first = f.address.value_or(0);
        const auto last = static_cast<uint32_t>(first + f.count.value_or(1) - 1);
        return "data at " + UpperHex(first, digits) + " to " + UpperHex(last, digits) +
               " lies beyond FFFF, the end of a 64 KB image";
    }
    case FailureKind::SRecordCarriesData: return "bad length: an " + type + " record carries no data";
    case FailureKind::SRecordCountMismatch:
        return "the " + type + " record counts " + std::to_string(f.actual.value_or(0)) +
               " data records, the file has " + std::to_string(f.expected.value_or(0)) + " before it";
    case FailureKind::SRecordNone: return "the file holds no S-records";
    case FailureKind::SRecordNoData: return "the file holds no data records (S1, S2 or S3)";
    default: return "";
    }
}

// What is wrong with the record of the failure's line, without the file
// and the line.
std::string RecordText(const Failure& f)
{
    switch (f.kind) {
    case FailureKind::HexEmptyLine: return "empty line before the end record";
    case FailureKind::HexNoColon: return "record does not start with ':' (found " + Char(f) + ")";
    case FailureKind::HexBadDigit: return Char(f) + " at column " + Num(f.column) + " is not a hex digit";
    case FailureKind::HexCutShort:
        return "record cut short (" + std::to_string(f.count.value_or(0)) +
               (f.expected ? " of " + std::to_string(*f.expected) + " bytes" : " bytes") + ")";
    case FailureKind::HexBadChecksum:
        return "checksum " + UpperHex(static_cast<uint32_t>(f.actual.value_or(0)), 2) + ", the record's bytes give " +
               UpperHex(static_cast<uint32_t>(f.expected.value_or(0)), 2);
    case FailureKind::HexAfterChecksum:
        return "characters after the record's checksum, from column " + Num(f.column);
    case FailureKind::HexUnknownType:
        return "record type " + UpperHex(static_cast<uint32_t>(f.actual.value_or(0)), 2) +
               " is not taken (only data 00 and end 01)";
    case FailureKind::HexBeyondSpace: return "data runs beyond FFFF, the end of a 64 KB image";
    case FailureKind::HexDataAfterEnd:
        return "data after the end record of line " + Num(f.otherLine) + "; two files joined?";
    case FailureKind::HexEndAfterEnd:
        return "another end record after the end record of line " + Num(f.otherLine) +
               "; only blank lines may follow it";
    case FailureKind::HexTextAfterEnd:
        return "text (it begins with " + Char(f) + ") after the end record of line " + Num(f.otherLine) +
               "; only blank lines may follow it";
    case FailureKind::ImageAddressConflict:
        return "address " + CliHex(f.address.value_or(0), 4) + " given again with another value, " +
               CliHex(static_cast<uint32_t>(f.actual.value_or(0)), 2) + " (line " + Num(f.otherLine) + " gave it " +
               CliHex(static_cast<uint32_t>(f.expected.value_or(0)), 2) + ")";
    default: return SRecordText(f);
    }
}

// What a format's contents are, by its --format name: "Intel HEX text".
std::string Holding(const std::string& format)
{
    return format == "ihex" ? "Intel HEX text" : format == "srec" ? "Motorola S-records" : "binary data";
}

// A file whose contents, name and --format do not agree, and what to do.
std::string WrongFormatText(const Failure& f)
{
    // The file a read writes: --format against its name.
    if (f.found.empty())
        return "--format " + f.option + ", but the name " + f.path + " stands for " + Holding(f.detail) + "; use " +
               f.otherPath + ", or --format " + f.detail;
    const std::string holds = Name(f) + " holds " + Holding(f.found) + "; use ";
    const std::string named = f.option.empty() ? f.detail : f.option;
    const std::string burn = named == "bin"     ? "--format bin to burn the text as bytes"
                             : f.found == "bin" ? "--format bin to burn it as it is"
                                                : "--format " + f.found;
    if (!f.option.empty())
        return "--format " + f.option + ", but " + holds + burn;
    return holds + f.otherPath + ", or " + burn;
}

// UTF-16 text that does not decode. Only text with a byte order mark can
// fail: without one, only ASCII characters are taken as UTF-16.
std::string UnreadableText(const Failure& f)
{
    const std::string why = f.count ? "an odd number of bytes (" + std::to_string(*f.count) +
                                          "): its last character is cut short"
                                    : "half of a character (a lone surrogate) at byte " +
                                          std::to_string(f.address.value_or(0));
    return Name(f) + " is UTF-16 (" + f.found + ", with a byte order mark) text with " + why +
           "; save it as UTF-8 or ANSI";
}

std::string SizeText(const Failure& f)
{
    const int64_t memory = f.expected.value_or(kMaxCodeSize);
    const std::string range = UpperHex(0, 4) + "-" + UpperHex(static_cast<uint32_t>(memory - 1), 4);
    return Name(f) + " holds " + Thousands(f.count.value_or(0)) + " bytes; " +
           (!f.detail.empty() ? "the " + f.detail + " has " + Thousands(memory) + " (" + range + ")"
                              : "no chip has more than " + Thousands(memory) + " (" + range + ")");
}

// The walk's conversion error, as the window has always said it.
std::string NotNumberText(const Failure& f)
{
    return "'" + f.found + "' is not a valid integer value";
}

std::string CliText(const Failure& f)
{
    const std::string name = Name(f);
    const std::string atLine = f.line ? name + " line " + Num(f.line) + ": " : name + ": ";
    switch (f.kind) {
    case FailureKind::HexIllegalPair:
    case FailureKind::HexControlSum: return atLine + CheckText(f);
    case FailureKind::HexOverWindowLimit: return name + ": " + CheckText(f);
    case FailureKind::HexNotIntelHex:
        return name + " is not Intel HEX: line " + Num(f.line) + " begins with " + Char(f) +
               "; a binary image takes .bin or --format bin";
    case FailureKind::HexNoEndRecord: return name + ": no end record (:00000001FF) after line " + Num(f.line);
    case FailureKind::ImageEmpty: return name + ": empty file";
    case FailureKind::ImageTooLarge: return SizeText(f);
    case FailureKind::ImageBeyondChip:
    case FailureKind::ImageBaseNotZero:
    case FailureKind::ImageBaseCount: return name + ": " + AddressText(f);
    case FailureKind::ImageNotNumber: return name + ": " + NotNumberText(f);
    case FailureKind::ImageChanged: return name + ": the file changed while it was read; nothing was done";
    case FailureKind::BinaryEmpty: return name + ": the file is empty";
    case FailureKind::BinaryTooLarge:
        return name + ": the file has " + std::to_string(f.count.value_or(0)) + " bytes; the largest chip takes " +
               std::to_string(f.expected.value_or(0));
    case FailureKind::ImageWrongFormat: return WrongFormatText(f);
    case FailureKind::ImageUnreadableText: return UnreadableText(f);
    default: return atLine + RecordText(f);
    }
}

} // namespace

std::string ImageFailureText(const Failure& failure, FaultReader reader)
{
    if (reader == FaultReader::Cli)
        return CliText(failure);
    // The window's own texts: the check's message boxes, the walk's
    // conversion error and the address refusals in its error box.
    switch (failure.kind) {
    case FailureKind::HexIllegalPair:
    case FailureKind::HexControlSum:
    case FailureKind::HexOverWindowLimit: return CheckText(failure);
    case FailureKind::ImageBeyondChip:
    case FailureKind::ImageBaseNotZero:
    case FailureKind::ImageBaseCount: return AddressText(failure);
    case FailureKind::ImageNotNumber: return NotNumberText(failure);
    default: return CliText(failure);
    }
}

} // namespace zandor
