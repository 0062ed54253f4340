#pragma once
// Text saved as UTF-16, as Windows PowerShell 5 writes a file with `>`
// (little-endian, with a byte order mark): an Intel HEX or S-record file in
// it holds a NUL after every character and would look like binary data.
// It is recognised and read as the text it holds.
#include <optional>
#include <string>
#include <string_view>

#include "base/Failure.h"

namespace zandor {

struct Utf16Text {
    bool bigEndian = false;
    bool byteOrderMark = false;
    std::string utf8;    // the text, in UTF-8
    // Why it does not decode (ImageUnreadableText, without the path),
    // nullopt when it did.
    std::optional<Failure> failure;
    bool ok() const { return !failure; }
    // "UTF-16 (little-endian, with a byte order mark)".
    std::string describe() const;
};

// The contents as UTF-16 text: with a byte order mark (FF FE or FE FF) or,
// without one, text of ASCII characters only, one NUL byte beside each
// (an even number of bytes, every second one NUL, none of the others).
// nullopt for anything else, such as a binary image. With a byte order mark
// the text may hold any character; a byte left over or half of a surrogate
// pair is an error then.
std::optional<Utf16Text> AsUtf16(std::string_view contents);

} // namespace zandor
