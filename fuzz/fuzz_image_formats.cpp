// Any bytes as an image file in S-record or raw binary form. A file that is
// read comes back the same through the writer: S-records read, written
// (with 16-, 24- and 32-bit addresses) and read again give the same Intel
// HEX lines; a binary file read and written gives the same bytes. A
// refusal says why. The same bytes as UTF-16 text decode to UTF-8 or say
// why they do not, and the text is read as its format. Anything else (a
// crash, a sanitizer report, an exception) is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "image/ImageFormats.h"
#include "image/IntelHexBytes.h"
#include "image/ImageText.h"
#include "image/Utf16Text.h"

using namespace zandor;

namespace {

ImageText TextOf(const ImageLines& read)
{
    ImageText text;
    text.setLines(read.lines);
    return text;
}

void SRecordRoundTrip(std::string_view contents)
{
    const ImageLines first = ReadSRecord(contents);
    if (!first.ok())
        return;
    for (int addressBytes : {2, 3, 4}) {
        const IntelHexBytes bytes = ReadIntelHexBytes(TextOf(first));
        if (bytes.failure)
            __builtin_trap();   // the lines the reader made are plain data records
        const ImageLines again = ReadSRecord(SRecordText(bytes.bytes, addressBytes));
        if (!again.ok() || again.lines != first.lines)
            __builtin_trap();
    }
}

void BinaryRoundTrip(std::string_view contents)
{
    const ImageLines read = ReadBinary(contents);
    if (!read.ok()) {
        if (!read.failure)
            __builtin_trap();
        return;
    }
    const IntelHexBytes bytes = ReadIntelHexBytes(TextOf(read));
    if (bytes.failure || BinaryText(bytes.bytes) != contents)
        __builtin_trap();
}

// UTF-16 as the readers take it: decoded text of at most two UTF-8 bytes
// for each byte (a surrogate pair: four bytes for four), or a reason.
void Utf16Reading(std::string_view contents)
{
    const std::optional<zandor::Utf16Text> text = AsUtf16(contents);
    if (!text)
        return;
    if (text->ok() ? text->utf8.size() > contents.size() * 2 : !text->utf8.empty())
        __builtin_trap();
    if (text->ok() && !text->byteOrderMark && text->utf8.size() * 2 != contents.size())
        __builtin_trap();   // without a mark only ASCII is taken, one byte for two
    if (const auto format = FormatOfContents(text->utf8))
        (void)ReadImage(*format, text->utf8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view contents(reinterpret_cast<const char*>(data), size);
    SRecordRoundTrip(contents);
    BinaryRoundTrip(contents);
    Utf16Reading(contents);
    // As a file of unknown format: judged by its contents, then read.
    if (const auto format = FormatOfContents(contents))
        (void)ReadImage(*format, contents);
    return 0;
}
