#include "cli/FormatChoice.h"

namespace zandor::cli {

namespace {

// A format as --format names it: "ihex", "srec", "bin".
const char* ChoiceName(ImageFormat format)
{
    switch (format) {
    case ImageFormat::IntelHex: return "ihex";
    case ImageFormat::SRecord: return "srec";
    case ImageFormat::Binary: return "bin";
    }
    return "";
}

// "fw.bin" -> "fw.hex": the name the contents would have.
std::string Renamed(const std::string& path, ImageFormat format)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)
                                 ? path.substr(0, dot)
                                 : path;
    return stem + std::string(FormatExtension(format));
}

} // namespace

std::optional<Failure> OutputFormatRefusal(const std::string& path, std::optional<ImageFormat> chosen)
{
    const std::optional<ImageFormat> byName = path == "-" ? std::nullopt : FormatOfFileName(path);
    if (!chosen || !byName || *chosen == *byName)
        return std::nullopt;
    return Failure{.kind = FailureKind::ImageWrongFormat, .path = path, .option = ChoiceName(*chosen),
                   .detail = ChoiceName(*byName), .otherPath = Renamed(path, *chosen)};
}

std::string ShownName(const std::string& path) { return path == "-" ? "standard input" : path; }

FormatChoice ChooseFormat(const std::string& path, std::string_view contents, std::optional<ImageFormat> chosen)
{
    const std::optional<ImageFormat> found = FormatOfContents(contents);
    const std::optional<ImageFormat> byName = path == "-" ? std::nullopt : FormatOfFileName(path);
    const std::optional<ImageFormat> named = chosen ? chosen : byName;
    if (!named)
        return {found.value_or(ImageFormat::IntelHex), {}};
    // Any contents are bytes; --format bin says that is what is meant.
    if (!found || *found == *named || (chosen && *chosen == ImageFormat::Binary))
        return {*named, {}};
    Failure f{.kind = FailureKind::ImageWrongFormat, .path = path, .found = ChoiceName(*found)};
    if (chosen)
        f.option = ChoiceName(*chosen);
    else
        f.otherPath = Renamed(path, *found);   // the name the contents would have
    if (byName)
        f.detail = ChoiceName(*byName);
    return {*named, std::move(f)};
}

} // namespace zandor::cli
