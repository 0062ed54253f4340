// Motorola S-record and raw binary files, read into Intel HEX lines and
// written from them.
#include "image/ImageFormats.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "base/Hex.h"
#include "image/ByteMap.h"
#include "image/IntelHexBytes.h"
#include "image/IntelHexCheck.h"
#include "image/RecordText.h"

namespace zandor {

namespace {

constexpr uint32_t kImageSpace = 0x10000;   // 16-bit record addresses
constexpr size_t kRecordBytes = 16;

// A fault of an S-record line (its line is set by the caller).
std::optional<Failure> Fault(FailureKind kind, Failure f = {})
{
    f.kind = kind;
    return f;
}

std::string RecordName(char type) { return std::string("S") + type; }

// The bytes of a record's hex digits, or why they are no bytes.
std::optional<Failure> DecodeHex(std::string_view digits, std::vector<uint8_t>* bytes)
{
    for (char c : digits)
        if (HexDigit(c) < 0)
            return Fault(FailureKind::SRecordBadDigit, {.found = std::string(1, c)});
    if (digits.size() % 2 != 0)
        return Fault(FailureKind::SRecordOddDigits, {.count = static_cast<int64_t>(digits.size())});
    bytes->clear();
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes->push_back(static_cast<uint8_t>(HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1])));
    return std::nullopt;
}

// The S-record types by their digit: address bytes, and what they are.
enum class SKind { Header, Data, Count, End, Refused };
struct SType {
    SKind kind;
    int addressBytes;
};

constexpr std::array<SType, 10> kSTypes{{
    {SKind::Header, 2},   // S0
    {SKind::Data, 2},     // S1
    {SKind::Data, 3},     // S2
    {SKind::Data, 4},     // S3
    {SKind::Refused, 0},  // S4: reserved
    {SKind::Count, 2},    // S5
    {SKind::Count, 3},    // S6
    {SKind::End, 4},      // S7
    {SKind::End, 3},      // S8
    {SKind::End, 2},      // S9
}};

// One S-record line; nullopt or the refusal (without the line number).
struct SReader {
    ByteMap map;
    std::vector<uint32_t> lineOf = std::vector<uint32_t>(ByteMap::kSpace, 0);   // the line that gave each byte
    size_t records = 0;       // S-records seen
    size_t dataRecords = 0;   // S1/S2/S3 seen
    size_t endLine = 0;       // line of the end record, 0 before it

    std::optional<Failure> take(std::string_view text, size_t lineNo)
    {
        if (endLine != 0)
            return Fault(FailureKind::SRecordAfterEnd, {.otherLine = endLine});
        if (text[0] != 'S' && text[0] != 's')
            return Fault(FailureKind::SRecordNotSRecord, {.found = std::string(1, text[0])});
        if (text.size() < 2)
            return Fault(FailureKind::SRecordNoType);
        const char t = text[1];
        if (t < '0' || t > '9')
            return Fault(FailureKind::SRecordUnknownType, {.found = std::string(1, t)});
        const SType type = kSTypes[static_cast<size_t>(t - '0')];
        const std::string name = RecordName(t);
        if (type.kind == SKind::Refused)
            return Fault(FailureKind::SRecordReservedType, {.found = name});

        std::vector<uint8_t> bytes;
        if (std::optional<Failure> fault = DecodeHex(text.substr(2), &bytes))
            return fault;
        if (bytes.empty())
            return Fault(FailureKind::SRecordNoLength);
        const size_t length = bytes[0];
        if (length != bytes.size() - 1)
            return Fault(FailureKind::SRecordLengthMismatch, {.expected = static_cast<int64_t>(length),
                                                               .actual = static_cast<int64_t>(bytes.size() - 1)});
        const size_t minimum = static_cast<size_t>(type.addressBytes) + 1;
        if (length < minimum)
            return Fault(FailureKind::SRecordTooShort, {.expected = static_cast<int64_t>(minimum),
                                                         .actual = static_cast<int64_t>(length), .found = name});
        unsigned sum = 0;
        for (size_t i = 0; i + 1 < bytes.size(); ++i)
            sum += bytes[i];
        const auto expected = static_cast<uint8_t>(~sum & 0xFF);
        if (bytes.back() != expected)
            return Fault(FailureKind::SRecordBadChecksum, {.expected = expected, .actual = bytes.back()});

        uint32_t address = 0;
        for (int i = 0; i < type.addressBytes; ++i)
            address = (address << 8) | bytes[1 + static_cast<size_t>(i)];
        const size_t first = minimum;                  // first data byte
        const size_t dataCount = bytes.size() - 1 - first;
        ++records;
        switch (type.kind) {
        case SKind::Header:
            return std::nullopt;
        case SKind::Data: {
            if (address + dataCount > kImageSpace)
                return Fault(FailureKind::SRecordBeyondSpace,
                             {.address = address, .count = static_cast<int64_t>(dataCount), .found = name});
            for (size_t i = 0; i < dataCount; ++i) {
                const uint32_t a = address + static_cast<uint32_t>(i);
                const uint8_t value = bytes[first + i];
                if (map.has(a) && map.at(a) != value)
                    return Fault(FailureKind::ImageAddressConflict,
                                 {.otherLine = lineOf[a], .address = a, .expected = map.at(a), .actual = value});
                if (!map.has(a))
                    lineOf[a] = static_cast<uint32_t>(std::min<size_t>(lineNo, UINT32_MAX));
                map.set(a, value);
            }
            ++dataRecords;
            return std::nullopt;
        }
        case SKind::Count:
            if (dataCount != 0)
                return Fault(FailureKind::SRecordCarriesData, {.found = name});
            if (address != dataRecords)
                return Fault(FailureKind::SRecordCountMismatch, {.expected = static_cast<int64_t>(dataRecords),
                                                                  .actual = address, .found = name});
            return std::nullopt;
        case SKind::End:
            if (dataCount != 0)
                return Fault(FailureKind::SRecordCarriesData, {.found = name});
            endLine = lineNo;
            return std::nullopt;
        case SKind::Refused:
            break;
        }
        return std::nullopt;
    }
};

} // namespace

std::optional<ImageFormat> FormatOfChoice(std::string_view choice)
{
    if (choice == "ihex")
        return ImageFormat::IntelHex;
    if (choice == "srec")
        return ImageFormat::SRecord;
    if (choice == "bin")
        return ImageFormat::Binary;
    return std::nullopt;
}

std::optional<ImageFormat> FormatOfFileName(std::string_view path)
{
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    std::string ext(name.substr(dot + 1));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    struct Row {
        std::string_view ext;
        ImageFormat format;
    };
    static constexpr Row kRows[] = {
        {"hex", ImageFormat::IntelHex}, {"ihx", ImageFormat::IntelHex}, {"s19", ImageFormat::SRecord},
        {"s28", ImageFormat::SRecord},  {"s37", ImageFormat::SRecord},  {"srec", ImageFormat::SRecord},
        {"mot", ImageFormat::SRecord},  {"bin", ImageFormat::Binary},
    };
    for (const auto& r : kRows)
        if (r.ext == ext)
            return r.format;
    return std::nullopt;
}

int SRecordAddressBytes(std::string_view path)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    const auto is = [ext](std::string_view e) {
        if (ext.size() != e.size())
            return false;
        for (size_t i = 0; i < e.size(); ++i)
            if ((ext[i] | 0x20) != e[i])
                return false;
        return true;
    };
    return is(".s28") ? 3 : is(".s37") ? 4 : 2;
}

std::optional<ImageFormat> FormatOfContents(std::string_view contents)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t first = 0;
    while (first < contents.size() && blank(contents[first]))
        ++first;
    if (first < contents.size() && contents[first] == ':')
        return ImageFormat::IntelHex;
    if (first + 1 < contents.size() && (contents[first] == 'S' || contents[first] == 's') &&
        contents[first + 1] >= '0' && contents[first + 1] <= '9')
        return ImageFormat::SRecord;
    for (char c : contents) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && !blank(c) && c != '\f' && c != '\v') || u == 0x7F)
            return ImageFormat::Binary;
    }
    return std::nullopt;
}

std::string_view FormatExtension(ImageFormat format)
{
    switch (format) {
    case ImageFormat::IntelHex: return ".hex";
    case ImageFormat::SRecord: return ".s19";
    case ImageFormat::Binary: return ".bin";
    }
    return "";
}

std::string_view FormatName(ImageFormat format)
{
    switch (format) {
    case ImageFormat::IntelHex: return "Intel HEX";
    case ImageFormat::SRecord: return "Motorola S-record";
    case ImageFormat::Binary: return "raw binary";
    }
    return "?";
}

namespace {

ImageLines Refused(Failure failure)
{
    ImageLines read;
    read.failure = std::move(failure);
    return read;
}

// An S-record file refused: at a line (0: the file as a whole).
ImageLines RefusedSRecord(size_t line, Failure fault)
{
    if (line != 0)
        fault.line = line;
    return Refused(std::move(fault));
}

ImageLines Taken(std::vector<std::string> lines)
{
    ImageLines read;
    read.lines = std::move(lines);
    return read;
}

} // namespace

ImageLines ReadSRecord(std::string_view contents)
{
    SReader reader;
    size_t lineNo = 0;
    size_t ctrlZ = 0;   // the line of a Ctrl-Z end-of-file mark, 0 before one
    for (const std::string& raw : ImageText::SplitLines(contents)) {
        ++lineNo;
        const std::string_view line = TrimBlanks(raw);
        if (line.empty())
            continue;
        if (line.find_first_not_of('\x1A') == std::string_view::npos) {
            ctrlZ = ctrlZ != 0 ? ctrlZ : lineNo;
            continue;
        }
        // Only blank lines may follow the mark: anything else is said of it.
        const size_t at = ctrlZ != 0 ? ctrlZ : lineNo;
        if (std::optional<Failure> fault = reader.take(ctrlZ != 0 ? std::string_view("\x1A") : line, at))
            return RefusedSRecord(at, std::move(*fault));
    }
    if (reader.records == 0)
        return RefusedSRecord(0, {.kind = FailureKind::SRecordNone});
    if (reader.dataRecords == 0)
        return RefusedSRecord(0, {.kind = FailureKind::SRecordNoData});
    ImageLines read = Taken(IntelHexLines(reader.map));
    read.ctrlZLine = ctrlZ;
    return read;
}

ImageLines ReadBinary(std::string_view contents)
{
    if (contents.empty())
        return Refused({.kind = FailureKind::BinaryEmpty});
    if (contents.size() > kMaxBinarySize)
        return Refused({.kind = FailureKind::BinaryTooLarge, .expected = kMaxBinarySize,
                        .count = static_cast<int64_t>(contents.size())});
    ByteMap map;
    for (size_t a = 0; a < contents.size(); ++a)
        map.set(static_cast<uint32_t>(a), static_cast<uint8_t>(contents[a]));
    return Taken(IntelHexLines(map));
}

ImageLines ReadImage(ImageFormat format, std::string_view contents)
{
    switch (format) {
    case ImageFormat::IntelHex: return Taken(ImageText::SplitLines(contents));
    case ImageFormat::SRecord: return ReadSRecord(contents);
    case ImageFormat::Binary: return ReadBinary(contents);
    }
    return Refused({.kind = FailureKind::Internal, .detail = "unknown format"});
}

std::string SRecordText(const ByteMap& map, int addressBytes)
{
    // S1/S9, S2/S8 or S3/S7 by the width of the address.
    const int width = addressBytes == 3 || addressBytes == 4 ? addressBytes : 2;
    const char data = static_cast<char>('1' + (width - 2));
    const char end = static_cast<char>('9' - (width - 2));
    std::string out = "S0030000FC\r\n";   // an empty header: some readers want one
    const auto record = [&out, width](char type, uint32_t address, std::span<const uint8_t> bytes) {
        const auto length = static_cast<uint32_t>(width + bytes.size() + 1);   // address, data, checksum
        unsigned sum = length;
        std::string line = std::string("S") + type + UpperHex(length, 2) + UpperHex(address, width * 2);
        for (int i = 0; i < width; ++i)
            sum += (address >> (8 * i)) & 0xFF;
        for (uint8_t b : bytes) {
            line += UpperHex(b, 2);
            sum += b;
        }
        out += line + UpperHex(~sum & 0xFF, 2) + "\r\n";
    };
    map.forEachRecord(kRecordBytes, [&](uint32_t start, std::span<const uint8_t> bytes) { record(data, start, bytes); });
    record(end, 0, {});
    return out;
}

std::string BinaryText(const ByteMap& map)
{
    if (map.count() == 0)
        return "";
    // Up to the last byte; the addresses between read FF, as erased flash.
    const uint32_t end = map.range()->last + 1;
    std::string out(end, '\xFF');
    for (uint32_t a = 0; a < end; ++a)
        out[a] = static_cast<char>(map.at(a));
    return out;
}

} // namespace zandor
