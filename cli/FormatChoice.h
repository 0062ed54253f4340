#pragma once
// Which format a FILE of the command line is read in. The contents decide;
// the file name's extension and --format confirm. A file whose contents
// contradict its name or --format is refused before the port is touched, so
// that the text of an Intel HEX file is never burnt as bytes by mistake.
#include <optional>
#include <string>
#include <string_view>

#include "base/Failure.h"
#include "image/ImageFormats.h"

namespace zandor::cli {

struct FormatChoice {
    ImageFormat format = ImageFormat::IntelHex;
    // Why the file is not taken in `format` (ImageWrongFormat), nullopt when it is.
    std::optional<Failure> failure;
};

// `path` as on the command line ("-": standard input), `chosen` the
// --format given, if any. --format bin takes any contents as bytes; a name
// or --format that says Intel HEX or S-record must find that format (or
// text that is neither, which that format's reader then refuses with its
// own words); a name without a known extension, and standard input, take
// what the contents hold (text that is neither is read as Intel HEX).
FormatChoice ChooseFormat(const std::string& path, std::string_view contents, std::optional<ImageFormat> chosen);

// The FILE that read writes: the format comes from --format, else from the
// name. A --format that the name's extension contradicts is refused before
// the chip is read (ImageWrongFormat: "--format ihex, but the name fmt.bin
// stands for binary data; use fmt.hex, or --format bin"); nullopt when they
// agree or either says nothing.
std::optional<Failure> OutputFormatRefusal(const std::string& path, std::optional<ImageFormat> chosen);

// How the user names a file in a message: its path, or "standard input".
std::string ShownName(const std::string& path);

} // namespace zandor::cli
