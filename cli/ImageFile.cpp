#include "cli/ImageFile.h"

#include <cstdio>
#include <filesystem>

#include "chip/ChipStation.h"
#include "cli/Console.h"
#include "cli/FormatChoice.h"
#include "cli/HexWords.h"
#include "base/Errors.h"
#include "platform/Files.h"
#include "image/HexWalk.h"
#include "image/RecordText.h"
#include "image/Utf16Text.h"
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

// A line after the end record that holds only Ctrl-Z characters (and
// blanks): the end-of-file mark of old DOS and CP/M tools.
bool CtrlZLine(const std::string& line)
{
    return line.find('\x1A') != std::string::npos && line.find_first_not_of("\x1A \t") == std::string::npos;
}

// Two files joined (cat a.hex b.hex): the walk would stop at the first end
// record and program half of what the user meant. Nothing but blank lines
// may follow the end record: records are refused as data, any other text
// as what it is. A Ctrl-Z end-of-file mark is passed over with a note.
std::string TextAfterEnd(const std::string& name, const ImageText& text, size_t endIndex, OpenedImage& out)
{
    const auto& lines = text.lines();
    const size_t endLine = endIndex + 1;
    for (size_t i = endIndex + 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        const std::string where = name + " line " + std::to_string(i + 1) + ": ";
        if (CtrlZLine(line)) {
            if (out.notes.empty() || out.notes.back().find("Ctrl-Z") == std::string::npos)
                out.notes.push_back(where + "a Ctrl-Z (end-of-file mark) after the end record; ignored");
            continue;
        }
        const bool endRecord = line.front() == ':' && line.size() >= 9 && line.compare(7, 2, "01") == 0;
        if (line.front() == ':' && !endRecord)
            return where + "data after the end record of line " + std::to_string(endLine) + "; two files joined?";
        return where + (endRecord ? "another end record" : "text (it begins with " + ShownChar(line[first]) + ")") +
               " after the end record of line " + std::to_string(endLine) + "; only blank lines may follow it";
    }
    return "";
}

// Records that give one address twice: different values are refused,
// naming both lines; the same value again is harmless (one note).
std::string RepeatedAddresses(const std::string& name, const AddressRepeats& repeats, OpenedImage& out)
{
    const AddressRepeats::Repeat& r = repeats.first;
    if (repeats.conflict)
        return name + " line " + std::to_string(r.line + 1) + ": address " + Hex(r.address, 4) +
               " given again with another value, " + Hex(r.value, 2) + " (line " + std::to_string(r.firstLine + 1) +
               " gave it " + Hex(r.firstValue, 2) + ")";
    if (repeats.sameValue != 0)
        out.notes.push_back(name + ": " + Thousands(static_cast<int64_t>(repeats.sameValue)) +
                            (repeats.sameValue == 1 ? " byte gives its address" : " bytes give their addresses") +
                            " again with the same value (first " + Hex(r.address, 4) + ", lines " +
                            std::to_string(r.firstLine + 1) + " and " + std::to_string(r.line + 1) +
                            "); harmless: such a byte is written and compared twice");
    return "";
}

// The contents as the readers take them. A UTF-8 byte order mark before
// text (some editors write one) is passed over, and UTF-16 text (Windows
// PowerShell's `>`) is read as the text it holds, where the text is Intel
// HEX or S-records, or where nothing says the file is binary; --format bin
// keeps every byte. "" or the refusal.
std::string TextOfContents(const std::string& path, std::optional<ImageFormat> chosen, std::string& contents,
                           OpenedImage& out)
{
    if (chosen == ImageFormat::Binary)
        return "";
    const std::optional<ImageFormat> named = chosen ? chosen : path == "-" ? std::nullopt : FormatOfFileName(path);
    const auto isText = [](std::optional<ImageFormat> f) { return f && *f != ImageFormat::Binary; };
    if (const std::optional<Utf16Text> utf16 = AsUtf16(contents)) {
        if (!utf16->ok()) {
            if (!isText(named))
                return "";
            return ShownName(path) + " is " + utf16->describe() + " text with " + utf16->error +
                   "; save it as UTF-8 or ANSI";
        }
        const std::optional<ImageFormat> found = FormatOfContents(utf16->utf8);
        if (isText(found) || (!found && named != ImageFormat::Binary)) {
            out.details.push_back(ShownName(path) + ": " + utf16->describe() + " text, read as the text it holds");
            contents = utf16->utf8;
        }
        return "";
    }
    if (const std::string_view text = ImageText::WithoutByteOrderMark(contents); text.size() != contents.size())
        if (isText(FormatOfContents(text)))
            contents = std::string(text);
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
        if (std::string refusal = TextOfContents(path, chosen, contents, out); !refusal.empty())
            return refusal;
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
            for (const std::string& note : lines.notes)
                out.notes.push_back(Located(name, note));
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
        if (r.outcome == HexOutcome::Failed) {
            // A fault the reading of the record does not show: the check's own text.
            if (fault.empty() || fault.back() == ' ')
                fault += r.message;
            return Console::Lines(fault);
        }
        // Every record up to the end record is sound (the window refuses
        // more than 4096 bytes of records: zandor-cli counts the addresses
        // they give). A text the walk would stop on is left to PlanImage,
        // which names it.
        const int32_t counted = r.outcome == HexOutcome::TooLarge ? cells.ByteTotal : r.codeSize;
        cells.ByteTotal = 0;
        HexWalk walk;
        try {
            walk = WalkHexText(out.text);
        } catch (const CommandError&) {
            out.codeSize = counted;
            return SizeRefusal(name, part, counted);
        }
        if (std::string refusal = TextAfterEnd(name, out.text, walk.records.size(), out); !refusal.empty())
            return refusal;
        const AddressRepeats repeats = FindAddressRepeats(walk);
        if (std::string refusal = RepeatedAddresses(name, repeats, out); !refusal.empty())
            return refusal;
        out.codeSize = static_cast<int32_t>(repeats.distinct);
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
