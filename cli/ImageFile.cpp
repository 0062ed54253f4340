#include "cli/ImageFile.h"

#include <cstdio>
#include <filesystem>

#include "chip/ChipSession.h"
#include "chip/Messages.h"
#include "image/Errors.h"

namespace zandor::cli {

namespace {

// Far more than any Intel HEX file of 4096 code bytes, however it is laid out.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// A device such as /dev/zero would be read for ever; pipes are fine.
std::string NotAFile(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec)
        return "";   // loading the file names the problem
    if (fs::is_directory(st))
        return "Cannot open file \"" + path + "\". Is a directory";
    if (fs::is_character_file(st) || fs::is_block_file(st) || fs::is_socket(st))
        return "Cannot open file \"" + path + "\". Not a regular file";
    if (fs::is_regular_file(st) && fs::file_size(path, ec) > kMaxFileBytes && !ec)
        return "Cannot open file \"" + path + "\". Far too big for an Intel HEX image";
    return "";
}

// Standard input, read to its end (at most kMaxFileBytes).
std::string ReadStandardInput(std::string* error)
{
    std::string data;
    char buf[65536];
    for (;;) {
        const size_t n = std::fread(buf, 1, sizeof buf, stdin);
        data.append(buf, n);
        if (data.size() > kMaxFileBytes) {
            *error = "standard input: far too big for an image";
            return "";
        }
        if (n < sizeof buf) {
            if (std::ferror(stdin))
                *error = "standard input cannot be read";
            return data;
        }
    }
}

} // namespace

std::string OpenImageFile(const std::string& path, HexLoaderCells& cells, OpenedImage& out, ImageFormat format)
{
    const bool fromStdin = path == "-";
    if (!fromStdin)
        if (std::string refusal = NotAFile(path); !refusal.empty())
            return refusal;
    out.path = path;
    cells.Checksum = 0x10000;
    cells.ByteTotal = 0;
    try {
        std::string contents;
        if (fromStdin) {
            std::string error;
            contents = ReadStandardInput(&error);
            if (!error.empty())
                return error;
        }
        if (format == ImageFormat::IntelHex) {
            if (fromStdin)
                out.text.setLines(ImageText::SplitLines(contents));
            else
                out.text.loadFile(path);
        } else {
            const ImageLines lines = fromStdin ? ReadImage(format, contents) : ReadImageFile(path, format);
            if (!lines.ok())
                return std::string(FormatName(format)) + ": " + lines.error;
            out.text.setLines(lines.lines);
        }
        // The check consumes the lines it passes; the view keeps them all.
        ImageText checked = out.text;
        const HexCheckResult r = CheckImage(checked, cells);
        if (r.outcome != HexOutcome::Passed) {
            std::string text = r.message.empty() ? std::string("Incorrect File") : r.message;
            // On a failed line the check leaves the lines after it: the
            // user's line number follows (for Intel HEX files, whose lines
            // are the user's own).
            const size_t total = out.text.lineCount(), left = checked.lineCount();
            if (format == ImageFormat::IntelHex && r.outcome == HexOutcome::Failed && left < total)
                text = "line " + std::to_string(total - left) + ": " + text;
            return text;
        }
        out.codeSize = r.codeSize;
        cells.ByteTotal = 0;
    } catch (const CommandError& e) {
        return e.what();
    }
    return "";
}

std::string SizeRefusal(const DevicePart& part, int32_t codeSize)
{
    if (!part.is20Pin() || codeSize <= part.memory)
        return "";
    return SizeRefusalMessage(std::to_string(codeSize), part);
}

std::string PlanImage(OpenedImage& image, const ChipIdentity& chip)
{
    try {
        image.plan = ChipSession::Check(image.text, chip);
    } catch (const CommandError& e) {
        return e.what();
    }
    return "";
}

} // namespace zandor::cli
