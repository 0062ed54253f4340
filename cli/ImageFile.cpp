#include "cli/ImageFile.h"

#include <cstdio>
#include <filesystem>

#include "chip/ChipSession.h"
#include "cli/Console.h"
#include "cli/FormatChoice.h"
#include "cli/HexWords.h"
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

// "line 3: bad checksum ..." -> "fw.s19 line 3: bad checksum ..."; other
// refusals follow the name and a colon.
std::string Located(const std::string& name, const std::string& error)
{
    if (error.rfind("line ", 0) == 0)
        return name + " " + error;
    return name + ": " + error;
}

} // namespace

std::string OpenImageFile(const std::string& path, HexLoaderCells& cells, OpenedImage& out,
                          std::optional<ImageFormat> chosen, const DevicePart* part)
{
    const bool fromStdin = path == "-";
    const std::string name = ShownName(path);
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
        } else {
            contents = ImageText::ReadFileText(path);
        }
        const FormatChoice choice = ChooseFormat(path, contents, chosen);
        if (!choice.refusal.empty())
            return choice.refusal;
        out.format = choice.format;
        if (choice.format == ImageFormat::IntelHex) {
            out.text.setLines(ImageText::SplitLines(contents));
        } else {
            const ImageLines lines = ReadImage(choice.format, contents);
            if (!lines.ok())
                return Located(name, lines.error);
            out.text.setLines(lines.lines);
        }
        // The check consumes the lines it passes; the view keeps them all.
        ImageText checked = out.text;
        const size_t total = out.text.lineCount();
        std::string fault;
        const HexCheckResult r = CheckImage(checked, cells, [&](const std::string&) {
            if (checked.empty())
                fault = total == 0 ? name + ": empty file"
                                   : name + ": no end record (:00000001FF) after line " + std::to_string(total);
            else
                fault = name + " line " + std::to_string(total - checked.lineCount() + 1) + ": " +
                        HexRecordFault(checked.lines().front());
        });
        if (r.outcome == HexOutcome::TooLarge)
            return SizeRefusal(name, part, cells.ByteTotal);
        if (r.outcome != HexOutcome::Passed) {
            // A fault the reading of the record does not show: the check's own text.
            if (fault.empty() || fault.back() == ' ')
                fault += r.message;
            return Console::Lines(fault);
        }
        out.codeSize = r.codeSize;
        cells.ByteTotal = 0;
        if (std::string refusal = SizeRefusal(name, part, out.codeSize); !refusal.empty())
            return refusal;
    } catch (const CommandError& e) {
        return e.what();
    }
    return "";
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
