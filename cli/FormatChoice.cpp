#include "cli/FormatChoice.h"

namespace zandor::cli {

namespace {

// What the contents are, in a few words: "holds Intel HEX text".
std::string Holding(ImageFormat format)
{
    switch (format) {
    case ImageFormat::IntelHex: return "Intel HEX text";
    case ImageFormat::SRecord: return "Motorola S-records";
    case ImageFormat::Binary: return "binary data";
    }
    return "";
}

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

// What a user who meant it can do instead.
std::string Remedy(const std::string& path, ImageFormat found, ImageFormat named, bool byName)
{
    std::string remedy = "use ";
    if (byName)
        remedy += Renamed(path, found) + ", or ";
    if (named == ImageFormat::Binary)
        return remedy + "--format bin to burn the text as bytes";
    if (found == ImageFormat::Binary)
        return remedy + "--format bin to burn it as it is";
    return remedy + "--format " + ChoiceName(found);
}

} // namespace

std::string OutputFormatRefusal(const std::string& path, std::optional<ImageFormat> chosen)
{
    const std::optional<ImageFormat> byName = path == "-" ? std::nullopt : FormatOfFileName(path);
    if (!chosen || !byName || *chosen == *byName)
        return "";
    return "--format " + std::string(ChoiceName(*chosen)) + ", but the name " + path + " stands for " +
           Holding(*byName) + "; use " + Renamed(path, *chosen) + ", or --format " +
           ChoiceName(*byName);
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
    const std::string name = ShownName(path);
    if (chosen)
        return {*named, "--format " + std::string(ChoiceName(*chosen)) + ", but " + name + " holds " +
                            Holding(*found) + "; " + Remedy(path, *found, *named, false)};
    return {*named, name + " holds " + Holding(*found) + "; " + Remedy(path, *found, *named, true)};
}

} // namespace zandor::cli
