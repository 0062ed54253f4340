#include "image/Utf16Text.h"

#include <cstdint>

namespace zandor {

namespace {

uint32_t UnitAt(std::string_view bytes, size_t at, bool bigEndian)
{
    const auto b0 = static_cast<unsigned char>(bytes[at]), b1 = static_cast<unsigned char>(bytes[at + 1]);
    return bigEndian ? (b0 << 8u) | b1 : (b1 << 8u) | b0;
}

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// ASCII in UTF-16 without a byte order mark: NUL in every byte of one
// parity, printable text or line breaks in the others.
bool LooksLikeAscii16(std::string_view bytes, bool bigEndian)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const uint32_t c = UnitAt(bytes, i, bigEndian);
        if (c == 0 || c >= 0x80)
            return false;
    }
    return true;
}

const char* ByteOrder(bool bigEndian) { return bigEndian ? "big-endian" : "little-endian"; }

Utf16Text Decode(std::string_view bytes, bool bigEndian, bool mark)
{
    Utf16Text t;
    t.bigEndian = bigEndian;
    t.byteOrderMark = mark;
    const size_t from = mark ? 2 : 0;
    if ((bytes.size() - from) % 2 != 0) {
        t.failure = Failure{.kind = FailureKind::ImageUnreadableText, .count = static_cast<int64_t>(bytes.size()),
                            .found = ByteOrder(bigEndian)};
        return t;
    }
    t.utf8.reserve((bytes.size() - from) / 2);
    for (size_t i = from; i < bytes.size(); i += 2) {
        uint32_t c = UnitAt(bytes, i, bigEndian);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const uint32_t low = UnitAt(bytes, i + 2, bigEndian);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c >= 0xD800 && c < 0xE000) {
            t.failure = Failure{.kind = FailureKind::ImageUnreadableText, .address = static_cast<uint32_t>(i),
                                .found = ByteOrder(bigEndian)};
            t.utf8.clear();
            return t;
        }
        AppendUtf8(t.utf8, c);
    }
    return t;
}

} // namespace

std::string Utf16Text::describe() const
{
    return std::string("UTF-16 (") + ByteOrder(bigEndian) +
           (byteOrderMark ? ", with a byte order mark)" : ", without a byte order mark)");
}

std::optional<Utf16Text> AsUtf16(std::string_view contents)
{
    if (contents.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(contents[0]), b1 = static_cast<unsigned char>(contents[1]);
        if (b0 == 0xFF && b1 == 0xFE)
            return Decode(contents, false, true);
        if (b0 == 0xFE && b1 == 0xFF)
            return Decode(contents, true, true);
    }
    for (bool bigEndian : {false, true})
        if (LooksLikeAscii16(contents, bigEndian))
            return Decode(contents, bigEndian, false);
    return std::nullopt;
}

} // namespace zandor
