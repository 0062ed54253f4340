#include "cli/ImageFile.h"

#include <cstdio>
#include <filesystem>

#include "chip/ChipStation.h"
#include "cli/Console.h"
#include "cli/FormatChoice.h"
#include "cli/HexWords.h"
#include "base/Errors.h"
#include "platform/Files.h"
#include "image/RecordText.h"
#include "words/ChipWords.h"

namespace zandor::cli {

namespace {

// Far more than any Intel HEX file of 4096 code bytes, however it is laid out.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// A device such as /dev/zero would be read for ever; pipes are fine.
std::string NotAFile(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(PathOf(path), ec);
    if (ec)
        return "";   // loading the file names the problem
    if (fs::is_directory(st))
        return "Cannot open file \"" + path + "\". Is a directory";
    if (fs::is_character_file(st) || fs::is_block_file(st) || fs::is_socket(st))
        return "Cannot open file \"" + path + "\". Not a regular file";
    if (fs::is_regular_file(st) && fs::file_size(PathOf(path), ec) > kMaxFileBytes && !ec)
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

// Text in which no line begins with a record's colon is no Intel HEX file
// (an object file, a listing, a binary image named .hex): said as such
// rather than as a fault of its first character.
std::string NotIntelHex(const std::string& name, const ImageText& text)
{
    const auto& lines = text.lines();
    size_t first = lines.size();   // the first line with more than blanks
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i].front() == ':')
            return "";
        if (first == lines.size() && lines[i].find_first_not_of(" \t") != std::string::npos)
            first = i;
    }
    if (first == lines.size())
        return "";   // nothing but blank lines: the check says "empty file" or names the line
    return name + " is not Intel HEX: line " + std::to_string(first + 1) + " begins with " +
           ShownChar(lines[first].front()) + "; a binary image takes .bin or --format bin";
}

// Two files joined (cat a.hex b.hex): the walk would stop at the first end
// record and program half of what the user meant. Lines after the end
// record that are records (other than end records) are refused; comments
// are not.
std::string DataAfterEnd(const std::string& name, const ImageText& fromEnd, size_t endLine)
{
    const auto& lines = fromEnd.lines();
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line.front() != ':')
            continue;
        const bool endRecord = line.size() >= 9 && line.compare(7, 2, "01") == 0;
        if (!endRecord)
            return name + " line " + std::to_string(endLine + i) + ": data after the end record of line " +
                   std::to_string(endLine) + "; two files joined?";
    }
    return "";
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
        // A byte order mark before text (some editors write one) is passed
        // over; a binary image keeps every byte it has.
        const bool binary = chosen ? *chosen == ImageFormat::Binary
                                   : !fromStdin && FormatOfFileName(path) == ImageFormat::Binary;
        if (const std::string_view text = ImageText::WithoutByteOrderMark(contents);
            !binary && text.size() != contents.size()) {
            const std::optional<ImageFormat> found = FormatOfContents(text);
            if (found && *found != ImageFormat::Binary)
                contents = std::string(text);
        }
        const FormatChoice choice = ChooseFormat(path, contents, chosen);
        if (!choice.refusal.empty())
            return choice.refusal;
        out.format = choice.format;
        if (choice.format == ImageFormat::IntelHex) {
            out.text.setLines(ImageText::SplitLines(contents));
            if (std::string refusal = NotIntelHex(name, out.text); !refusal.empty())
                return refusal;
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
        // `checked` holds the end record and what follows it.
        if (std::string refusal = DataAfterEnd(name, checked, total - checked.lineCount() + 1); !refusal.empty())
            return refusal;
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
        image.bytes = PlanForChip(image.text, chip);
    } catch (const CommandError& e) {
        return e.what();
    }
    return "";
}

} // namespace zandor::cli
