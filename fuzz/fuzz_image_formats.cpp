// Any bytes as an image file in S-record or raw binary form. A file that is
// read comes back the same through the writer: S-records read, written and
// read again give the same Intel HEX lines; a binary file read and written
// gives the same bytes. A refusal says why. Anything else (a crash, a
// sanitizer report, an exception) is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "image/ImageFormats.h"
#include "image/ImageText.h"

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
    const ImageBytes written = WriteSRecord(TextOf(first));
    if (!written.ok())
        __builtin_trap();   // the lines the reader made are plain data records
    const ImageLines again = ReadSRecord(written.data);
    if (!again.ok() || again.lines != first.lines)
        __builtin_trap();
}

void BinaryRoundTrip(std::string_view contents)
{
    const ImageLines read = ReadBinary(contents);
    if (!read.ok()) {
        if (read.error.empty())
            __builtin_trap();
        return;
    }
    const ImageBytes written = WriteBinary(TextOf(read));
    if (!written.ok() || written.data != contents)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view contents(reinterpret_cast<const char*>(data), size);
    SRecordRoundTrip(contents);
    BinaryRoundTrip(contents);
    // As a file of unknown format: judged by its contents, then read.
    if (const auto format = FormatOfContents(contents))
        (void)ReadImage(*format, contents);
    return 0;
}
