#include "cli/ImageFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "chip/ChipStation.h"
#include "cli/Console.h"
#include "cli/FormatChoice.h"
#include "words/ImageWords.h"
#include "image/ChipPlan.h"
#include "image/HexRecords.h"
#include "image/HexWalk.h"
#include "image/Utf16Text.h"
#include "platform/Files.h"

namespace zandor::cli {

namespace {

// Far more than any Intel HEX file of 4096 code bytes, however it is laid out.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// A device such as /dev/zero would be read for ever; pipes are fine.
std::optional<Failure> NotAFile(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(PathOf(path), ec);
    if (ec)
        return std::nullopt;   // loading the file names the problem
    if (fs::is_directory(st))
        return Failure{.kind = FailureKind::FileUnopenable, .path = path, .systemError = EISDIR};
    if (fs::is_character_file(st) || fs::is_block_file(st) || fs::is_socket(st))
        return Failure{.kind = FailureKind::FileNotRegular, .path = path};
    if (fs::is_regular_file(st) && fs::file_size(PathOf(path), ec) > kMaxFileBytes && !ec)
        return Failure{.kind = FailureKind::FileTooManyBytes, .path = path};
    return std::nullopt;
}

// Standard input, read to its end (at most kMaxFileBytes); sets `failure`
// when it cannot be read or is far too big.
std::string ReadStandardInput(std::optional<Failure>& failure)
{
    std::string data;
    char buf[65536];
    for (;;) {
        const size_t n = std::fread(buf, 1, sizeof buf, stdin);
        data.append(buf, n);
        if (data.size() > kMaxFileBytes) {
            failure = Failure{.kind = FailureKind::FileTooManyBytes, .path = "-",
                              .expected = kMaxCodeSize, .count = static_cast<int64_t>(kMaxFileBytes)};
            return "";
        }
        if (n < sizeof buf) {
            if (std::ferror(stdin))
                failure = Failure{.kind = FailureKind::FileUnreadable, .path = "-"};
            return data;
        }
    }
}

// Text in which no line begins with a record's colon is no Intel HEX file
// (an object file, a listing, a binary image named .hex): said as such
// rather than as a fault of its first character.
std::optional<Failure> NotIntelHex(const std::string& path, const ImageText& text)
{
    const auto& lines = text.lines();
    size_t first = lines.size();   // the first line with more than blanks
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i].front() == ':')
            return std::nullopt;
        if (first == lines.size() && lines[i].find_first_not_of(" \t") != std::string::npos)
            first = i;
    }
    if (first == lines.size())
        return std::nullopt;   // nothing but blank lines: the check says "empty file" or names the line
    return Failure{.kind = FailureKind::HexNotIntelHex, .path = path, .line = first + 1,
                   .found = std::string(1, lines[first].front())};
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
std::optional<Failure> TextAfterEnd(const std::string& path, const ImageText& text, size_t endIndex,
                                    OpenedImage& out)
{
    const std::string name = ShownName(path);
    const auto& lines = text.lines();
    const size_t endLine = endIndex + 1;
    bool ctrlZTold = false;
    for (size_t i = endIndex + 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        if (CtrlZLine(line)) {
            if (!ctrlZTold)
                out.notes.push_back(name + " line " + std::to_string(i + 1) +
                                    ": a Ctrl-Z (end-of-file mark) after the end record; ignored");
            ctrlZTold = true;
            continue;
        }
        const bool endRecord = line.front() == ':' && line.size() >= 9 && line.compare(7, 2, "01") == 0;
        Failure f{.path = path, .line = i + 1, .otherLine = endLine};
        if (line.front() == ':')
            f.kind = endRecord ? FailureKind::HexEndAfterEnd : FailureKind::HexDataAfterEnd;
        else {
            f.kind = FailureKind::HexTextAfterEnd;
            f.found = std::string(1, line[first]);
        }
        return f;
    }
    return std::nullopt;
}

// Records that give one address twice: different values are refused,
// naming both lines; the same value again is harmless (one note).
std::optional<Failure> RepeatedAddresses(const std::string& path, const AddressRepeats& repeats, OpenedImage& out)
{
    const std::string name = ShownName(path);
    const AddressRepeats::Repeat& r = repeats.first;
    if (repeats.conflict)
        return Failure{.kind = FailureKind::ImageAddressConflict, .path = path, .line = r.line + 1,
                       .otherLine = r.firstLine + 1, .address = r.address, .expected = r.firstValue,
                       .actual = r.value};
    if (repeats.sameValue != 0)
        out.notes.push_back(name + ": " + Thousands(static_cast<int64_t>(repeats.sameValue)) +
                            (repeats.sameValue == 1 ? " byte gives its address" : " bytes give their addresses") +
                            " again with the same value (first " + Hex(r.address, 4) + ", lines " +
                            std::to_string(r.firstLine + 1) + " and " + std::to_string(r.line + 1) +
                            "); harmless: such a byte is written and compared twice");
    return std::nullopt;
}

// The contents as the readers take them. A UTF-8 byte order mark before
// text (some editors write one) is passed over, and UTF-16 text (Windows
// PowerShell's `>`) is read as the text it holds, where the text is Intel
// HEX or S-records, or where nothing says the file is binary; --format bin
// keeps every byte. nullopt or the refusal.
std::optional<Failure> TextOfContents(const std::string& path, std::optional<ImageFormat> chosen,
                                      std::string& contents, OpenedImage& out)
{
    if (chosen == ImageFormat::Binary)
        return std::nullopt;
    const std::optional<ImageFormat> named = chosen ? chosen : path == "-" ? std::nullopt : FormatOfFileName(path);
    const auto isText = [](std::optional<ImageFormat> f) { return f && *f != ImageFormat::Binary; };
    if (const std::optional<Utf16Text> utf16 = AsUtf16(contents)) {
        if (utf16->failure) {
            if (!isText(named))
                return std::nullopt;
            Failure f = *utf16->failure;
            f.path = path;
            return f;
        }
        const std::optional<ImageFormat> found = FormatOfContents(utf16->utf8);
        if (isText(found) || (!found && named != ImageFormat::Binary)) {
            out.details.push_back(ShownName(path) + ": " + utf16->describe() + " text, read as the text it holds");
            contents = utf16->utf8;
        }
        return std::nullopt;
    }
    if (const std::string_view text = ImageText::WithoutByteOrderMark(contents); text.size() != contents.size())
        if (isText(FormatOfContents(text)))
            contents = std::string(text);
    return std::nullopt;
}

} // namespace

std::optional<Failure> OpenImageFile(const std::string& path, HexLoaderCells& cells, OpenedImage& out,
                                    std::optional<ImageFormat> chosen, const DevicePart* part)
{
    const bool fromStdin = path == "-";
    const std::string name = ShownName(path);
    if (!fromStdin)
        if (std::optional<Failure> refusal = NotAFile(path))
            return refusal;
    out.path = path;
    cells.Checksum = 0x10000;
    cells.ByteTotal = 0;
    try {
        std::string contents;
        if (fromStdin) {
            std::optional<Failure> unread;
            contents = ReadStandardInput(unread);
            if (unread)
                return unread;
        } else {
            contents = ImageText::ReadFileText(path);
        }
        out.contents = contents;   // before UTF-16 text is turned into the text it holds
        if (std::optional<Failure> refusal = TextOfContents(path, chosen, contents, out))
            return refusal;
        const FormatChoice choice = ChooseFormat(path, contents, chosen);
        if (choice.failure)
            return choice.failure;
        out.format = choice.format;
        if (choice.format == ImageFormat::IntelHex) {
            out.text.setLines(ImageText::SplitLines(contents));
            if (std::optional<Failure> refusal = NotIntelHex(path, out.text))
                return refusal;
        } else {
            const ImageLines lines = ReadImage(choice.format, contents);
            if (lines.failure) {
                Failure f = *lines.failure;
                f.path = path;
                return f;
            }
            out.text.setLines(lines.lines);
            if (lines.ctrlZLine != 0)
                out.notes.push_back(name + " line " + std::to_string(lines.ctrlZLine) +
                                    ": a Ctrl-Z (end-of-file mark) after the last record; ignored");
        }
        // The check consumes the lines it passes; the view keeps them all.
        // The record it refuses is read once more by the one reader, which
        // says where and what is wrong with it.
        ImageText checked = out.text;
        const size_t total = out.text.lineCount();
        std::optional<Failure> fault;
        const HexCheckResult r = CheckImage(checked, cells, [&](const std::string&) {
            if (checked.empty()) {
                fault = total == 0 ? Failure{.kind = FailureKind::ImageEmpty, .path = path}
                                   : Failure{.kind = FailureKind::HexNoEndRecord, .path = path, .line = total};
                return;
            }
            const size_t lineNo = total - checked.lineCount() + 1;
            fault = HexLineFailure(ReadHexLine(checked.lines().front()), path, lineNo);
        });
        if (r.outcome == HexOutcome::Failed) {
            // A fault the reading of the record does not show: the check's own.
            if (!fault && r.failure) {
                fault = *r.failure;
                fault->path = path;
            }
            return fault;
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
        } catch (const FailureError&) {
            out.codeSize = counted;
            return SizeFailure(path, part, counted);
        }
        if (std::optional<Failure> refusal = TextAfterEnd(path, out.text, walk.records.size(), out))
            return refusal;
        const AddressRepeats repeats = FindAddressRepeats(walk);
        if (std::optional<Failure> refusal = RepeatedAddresses(path, repeats, out))
            return refusal;
        out.codeSize = static_cast<int32_t>(repeats.distinct);
        if (std::optional<Failure> refusal = SizeFailure(path, part, out.codeSize))
            return refusal;
    } catch (const FailureError& e) {
        return e.failure;
    }
    return std::nullopt;
}

std::optional<Failure> PlanImage(OpenedImage& image, const ChipIdentity& chip)
{
    try {
        image.bytes = PlanForChip(image.text, chip);
    } catch (const FailureError& e) {
        Failure f = e.failure;
        f.path = image.path;
        return f;
    }
    return std::nullopt;
}

} // namespace zandor::cli
