// Motorola S-record and raw binary files, read into Intel HEX lines and
// written from them.
#include "image/ImageFormats.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "image/Errors.h"
#include "image/IntelHexCheck.h"
#include "image/SafeWrite.h"

namespace zandor {

namespace {

constexpr uint32_t kImageSpace = 0x10000;   // 16-bit record addresses
constexpr size_t kRecordBytes = 16;

// Upper-case hex, at least `digits` digits (more when v needs them).
std::string Hex(uint32_t v, int digits)
{
    while (digits < 8 && (v >> (4 * digits)) != 0)
        ++digits;
    static const char d[] = "0123456789ABCDEF";
    std::string s(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4)
        s[static_cast<size_t>(i)] = d[v & 0xF];
    return s;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A character as the user can read it in a message.
std::string Shown(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F)
        return std::string("'") + c + "'";
    return "the byte 0x" + Hex(u, 2);
}

std::string AtLine(size_t line, const std::string& text) { return "line " + std::to_string(line) + ": " + text; }

// The bytes of a record's hex digits, or why they are no bytes.
std::string DecodeHex(std::string_view digits, std::vector<uint8_t>* bytes)
{
    for (char c : digits)
        if (ImageText::HexDigit(c) < 0)
            return Shown(c) + " is not a hexadecimal digit";
    if (digits.size() % 2 != 0)
        return "odd number of hex digits (" + std::to_string(digits.size()) + "): a byte is cut short";
    bytes->clear();
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes->push_back(static_cast<uint8_t>(ImageText::HexDigit(digits[i]) * 16 + ImageText::HexDigit(digits[i + 1])));
    return {};
}

// Which address holds which byte, and which line first gave it.
class ByteMap {
public:
    ByteMap() : line_(kImageSpace, 0), bytes_(kImageSpace, 0) {}

    // "" or why the byte cannot be taken.
    std::string put(uint32_t address, uint8_t value, size_t line)
    {
        if (line_[address] != 0 && bytes_[address] != value)
            return "address " + Hex(address, 4) + " gets " + Hex(value, 2) + ", but line "
                   + std::to_string(line_[address]) + " gave it " + Hex(bytes_[address], 2);
        if (line_[address] == 0) {
            ++count_;
            line_[address] = static_cast<uint32_t>(std::min<size_t>(line, UINT32_MAX));
        }
        bytes_[address] = value;
        return {};
    }
    bool has(uint32_t address) const { return line_[address] != 0; }
    uint8_t at(uint32_t address) const { return bytes_[address]; }
    size_t count() const { return count_; }

    // 16-byte data records over each run of consecutive addresses, then the
    // end record.
    std::vector<std::string> intelHex() const
    {
        std::vector<std::string> lines;
        uint32_t a = 0;
        while (a < kImageSpace) {
            if (!has(a)) {
                ++a;
                continue;
            }
            std::vector<uint8_t> data;
            const uint32_t start = a;
            while (a < kImageSpace && has(a) && data.size() < kRecordBytes)
                data.push_back(at(a++));
            unsigned sum = static_cast<unsigned>(data.size()) + (start >> 8) + (start & 0xFF);
            std::string line = ":" + Hex(static_cast<uint32_t>(data.size()), 2) + Hex(start, 4) + "00";
            for (uint8_t b : data) {
                line += Hex(b, 2);
                sum += b;
            }
            lines.push_back(line + Hex((0x100 - (sum & 0xFF)) & 0xFF, 2));
        }
        lines.emplace_back(":00000001FF");
        return lines;
    }

private:
    std::vector<uint32_t> line_;   // 0: no byte yet
    std::vector<uint8_t> bytes_;
    size_t count_ = 0;
};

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

// One S-record line; "" or the refusal (without the line number).
struct SReader {
    ByteMap map;
    size_t records = 0;       // S-records seen
    size_t dataRecords = 0;   // S1/S2/S3 seen
    size_t endLine = 0;       // line of the end record, 0 before it

    std::string take(std::string_view text, size_t lineNo)
    {
        if (endLine != 0)
            return "a record after the end record of line " + std::to_string(endLine);
        if (text[0] != 'S' && text[0] != 's')
            return "not an S-record (it starts with " + Shown(text[0]) + ", not 'S')";
        if (text.size() < 2)
            return "the record type is missing after 'S'";
        const char t = text[1];
        if (t < '0' || t > '9')
            return "unknown record type S" + std::string(1, t) + " (" + Shown(t) + " is no type digit)";
        const SType type = kSTypes[static_cast<size_t>(t - '0')];
        const std::string name = std::string("S") + t;
        if (type.kind == SKind::Refused)
            return name + " records are not accepted (a reserved type)";

        std::vector<uint8_t> bytes;
        if (std::string error = DecodeHex(text.substr(2), &bytes); !error.empty())
            return error;
        if (bytes.empty())
            return "the length byte is missing";
        const size_t length = bytes[0];
        if (length != bytes.size() - 1)
            return "bad length: the length byte says " + std::to_string(length) + " bytes follow, the line has "
                   + std::to_string(bytes.size() - 1);
        const size_t minimum = static_cast<size_t>(type.addressBytes) + 1;
        if (length < minimum)
            return "bad length: an " + name + " record needs at least " + std::to_string(minimum)
                   + " bytes after the length byte (address and checksum), this one has " + std::to_string(length);
        unsigned sum = 0;
        for (size_t i = 0; i + 1 < bytes.size(); ++i)
            sum += bytes[i];
        const auto expected = static_cast<uint8_t>(~sum & 0xFF);
        if (bytes.back() != expected)
            return "bad checksum " + Hex(bytes.back(), 2) + " (the record's bytes give " + Hex(expected, 2) + ")";

        uint32_t address = 0;
        for (int i = 0; i < type.addressBytes; ++i)
            address = (address << 8) | bytes[1 + static_cast<size_t>(i)];
        const size_t first = minimum;                  // first data byte
        const size_t dataCount = bytes.size() - 1 - first;
        ++records;
        switch (type.kind) {
        case SKind::Header:
            return {};
        case SKind::Data: {
            if (address + dataCount > kImageSpace)
                return "data at " + Hex(address, type.addressBytes * 2) + " to "
                       + Hex(static_cast<uint32_t>(address + dataCount - 1), type.addressBytes * 2)
                       + " lies beyond FFFF, the end of a 64 KB image";
            for (size_t i = 0; i < dataCount; ++i)
                if (std::string error = map.put(address + static_cast<uint32_t>(i), bytes[first + i], lineNo);
                    !error.empty())
                    return error;
            ++dataRecords;
            return {};
        }
        case SKind::Count:
            if (dataCount != 0)
                return "bad length: an " + name + " record carries no data";
            if (address != dataRecords)
                return "the " + name + " record counts " + std::to_string(address) + " data records, the file has "
                       + std::to_string(dataRecords) + " before it";
            return {};
        case SKind::End:
            if (dataCount != 0)
                return "bad length: an " + name + " record carries no data";
            endLine = lineNo;
            return {};
        case SKind::Refused:
            break;
        }
        return {};
    }
};

// Intel HEX lines (types 00 and 01) into a byte map; "" or the refusal.
std::string ReadIntelHex(const ImageText& text, ByteMap* map)
{
    size_t lineNo = 0;
    for (const std::string& raw : text.lines()) {
        ++lineNo;
        const std::string_view line = Trim(raw);
        if (line.empty())
            continue;
        if (line[0] != ':')
            return AtLine(lineNo, "not an Intel HEX record (it starts with " + Shown(line[0]) + ", not ':')");
        std::vector<uint8_t> bytes;
        if (std::string error = DecodeHex(line.substr(1), &bytes); !error.empty())
            return AtLine(lineNo, error);
        if (bytes.size() < 5 || bytes[0] != bytes.size() - 5)
            return AtLine(lineNo, "bad length: the record's length byte does not match the line");
        unsigned sum = 0;
        for (uint8_t b : bytes)
            sum += b;
        if ((sum & 0xFF) != 0)
            return AtLine(lineNo, "bad checksum " + Hex(bytes.back(), 2));
        const uint32_t address = (static_cast<uint32_t>(bytes[1]) << 8) | bytes[2];
        if (bytes[3] == 0x01)
            return {};
        if (bytes[3] != 0x00)
            return AtLine(lineNo, "record type " + Hex(bytes[3], 2) + " is not taken (only data 00 and end 01)");
        if (address + bytes[0] > kImageSpace)
            return AtLine(lineNo, "data runs beyond FFFF, the end of a 64 KB image");
        for (size_t i = 0; i < bytes[0]; ++i)
            if (std::string error = map->put(address + static_cast<uint32_t>(i), bytes[4 + i], lineNo); !error.empty())
                return AtLine(lineNo, error);
    }
    return "the text has no end record (:00000001FF)";
}

// The Intel HEX lines of a read-out into a byte map; "" or the refusal.
std::string ReadOutBytes(const ImageText& text, ByteMap* map)
{
    if (std::string error = ReadIntelHex(text, map); !error.empty())
        return error;
    if (map->count() == 0)
        return "the text holds no data records";
    return {};
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw FileError("Cannot open file \"" + path + "\". " + std::strerror(errno));
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad())
        throw FileError("Cannot read file \"" + path + "\".");
    return ss.str();
}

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

ImageLines ReadSRecord(std::string_view contents)
{
    SReader reader;
    size_t lineNo = 0;
    for (const std::string& raw : ImageText::SplitLines(contents)) {
        ++lineNo;
        const std::string_view line = Trim(raw);
        if (line.empty())
            continue;
        if (std::string error = reader.take(line, lineNo); !error.empty())
            return {{}, AtLine(lineNo, error)};
    }
    if (reader.records == 0)
        return {{}, "the file holds no S-records"};
    if (reader.dataRecords == 0)
        return {{}, "the file holds no data records (S1, S2 or S3)"};
    return {reader.map.intelHex(), {}};
}

ImageLines ReadBinary(std::string_view contents)
{
    if (contents.empty())
        return {{}, "the file is empty"};
    if (contents.size() > kMaxBinarySize)
        return {{}, "the file has " + std::to_string(contents.size()) + " bytes; the largest chip takes "
                        + std::to_string(kMaxBinarySize)};
    ByteMap map;
    for (size_t a = 0; a < contents.size(); ++a)
        map.put(static_cast<uint32_t>(a), static_cast<uint8_t>(contents[a]), 1);
    return {map.intelHex(), {}};
}

ImageLines ReadImage(ImageFormat format, std::string_view contents)
{
    switch (format) {
    case ImageFormat::IntelHex: return {ImageText::SplitLines(contents), {}};
    case ImageFormat::SRecord: return ReadSRecord(contents);
    case ImageFormat::Binary: return ReadBinary(contents);
    }
    return {{}, "unknown format"};
}

ImageLines ReadImageFile(const std::string& path, ImageFormat format)
{
    return ReadImage(format, ReadFileBytes(path));
}

ImageBytes WriteSRecord(const ImageText& intelHex)
{
    ByteMap map;
    if (std::string error = ReadOutBytes(intelHex, &map); !error.empty())
        return {{}, error};
    std::string out = "S0030000FC\r\n";   // an empty header: some readers want one
    uint32_t a = 0;
    while (a < kImageSpace) {
        if (!map.has(a)) {
            ++a;
            continue;
        }
        const uint32_t start = a;
        std::string data;
        unsigned sum = (start >> 8) + (start & 0xFF);
        size_t n = 0;
        for (; a < kImageSpace && map.has(a) && n < kRecordBytes; ++a, ++n) {
            data += Hex(map.at(a), 2);
            sum += map.at(a);
        }
        const auto length = static_cast<uint32_t>(n + 3);   // address, data, checksum
        sum += length;
        out += "S1" + Hex(length, 2) + Hex(start, 4) + data + Hex(~sum & 0xFF, 2) + "\r\n";
    }
    out += "S9030000FC\r\n";
    return {out, {}};
}

ImageBytes WriteBinary(const ImageText& intelHex)
{
    ByteMap map;
    if (std::string error = ReadOutBytes(intelHex, &map); !error.empty())
        return {{}, error};
    uint32_t end = kImageSpace;
    while (end > 0 && !map.has(end - 1))
        --end;
    std::string out(end, '\xFF');
    for (uint32_t a = 0; a < end; ++a)
        if (map.has(a))
            out[a] = static_cast<char>(map.at(a));
    return {out, {}};
}

void SaveImageBytes(const std::string& path, const std::string& data)
{
    WriteUserFile(path, data);
}

} // namespace zandor
