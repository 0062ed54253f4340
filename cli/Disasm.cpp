#include "cli/Disasm.h"

#include <cerrno>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "base/Failure.h"
#include "base/Hex.h"
#include "platform/Files.h"
#include "platform/RunAndWait.h"

namespace zandor::cli {

namespace {

[[noreturn]] void Fail(FailureKind kind, const std::string& path, const std::string& detail = "")
{
    Failure f;
    f.kind = kind;
    f.path = path;
    f.detail = detail;
    throw FailureError(std::move(f));
}

// A directory only this run uses, removed when it goes out of scope.
struct ScratchDir {
    std::string path;
    ScratchDir()
    {
        std::error_code ec;
        std::string base = Utf8Of(std::filesystem::temp_directory_path(ec));
        if (ec || base.empty())
            base = "/tmp";
        while (base.size() > 1 && base.find_last_of(kPathSeparators) == base.size() - 1)
            base.pop_back();
        const std::string made = MakeScratchFolder(base, "zandor-cli-");
        if (made.empty())
            Fail(FailureKind::ScratchFolderUncreatable, base);
        path = made + "/";
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(PathOf(path), ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(PathOf(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The failure record d51.exe writes with --failure-file (d51/FailureRecord.h):
// KEY=VALUE lines, "%XX" for a byte written as two hex digits.
using Record = std::map<std::string, std::string>;

std::string Unescaped(const std::string& value)
{
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        const int high = value[i] == '%' && i + 2 < value.size() ? HexDigit(value[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(value[i + 2]) : -1;
        if (low >= 0) {
            text += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            text += value[i];
        }
    }
    return text;
}

// The record's keys and values; empty when d51.exe wrote none.
Record ReadRecord(const std::string& path)
{
    Record record;
    std::ifstream in(PathOf(path), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::string key;
        size_t i = 0;
        while (i < line.size() && line[i] != '=')
            key += line[i++];
        if (i < line.size() && !key.empty())
            record[key] = Unescaped(std::string(line.begin() + static_cast<std::ptrdiff_t>(i) + 1, line.end()));
    }
    return record;
}

std::optional<size_t> NumberOf(const Record& record, const char* key)
{
    const auto it = record.find(key);
    if (it == record.end() || it->second.empty() || it->second.size() > 9)
        return std::nullopt;
    size_t n = 0;
    for (char c : it->second) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + static_cast<size_t>(c - '0');
    }
    return n;
}

// What d51.exe's record says, as the failure of the user's files: `fileName`
// for its HEX file, `controlName` for its control file ("" when zandor-cli
// made it of --entry alone). Without a record (d51.exe crashed, or is one
// that does not write it): no listing, and no more is known.
Failure FailureOfRecord(const Record& record, const std::string& fileName, const std::string& controlName)
{
    static const std::map<std::string, FailureKind> kKindOf{
        {"cannot-open", FailureKind::DisassemblerFileUnopenable},
        {"cannot-read", FailureKind::DisassemblerFileUnreadable},
        {"too-large", FailureKind::DisassemblerFileTooLarge},
        {"cannot-write", FailureKind::DisassemblerListingUnwritable},
        {"hex-line", FailureKind::DisassemblerHexLine},
        {"hex-file", FailureKind::DisassemblerHexText},
        {"control-line", FailureKind::DisassemblerControlLine},
        {"other", FailureKind::DisassemblerFailed},
    };
    const auto get = [&record](const char* key) {
        const auto it = record.find(key);
        return it == record.end() ? std::string() : it->second;
    };
    Failure f;
    f.kind = FailureKind::DisassemblerNoListing;
    f.path = fileName;
    const auto kind = kKindOf.find(get("kind"));
    if (kind == kKindOf.end() || (kind->second == FailureKind::DisassemblerFailed && get("problem").empty()))
        return f;
    f.kind = kind->second;
    f.detail = get("problem");
    const std::string file = get("file");
    if (file == "control") {
        f.path = controlName;
        if (controlName.empty())
            f.option = "--entry";
    } else if (file == "listing") {
        f.path = "temxyzbg.d51";   // the scratch folder's, as d51.exe was to write it
    }
    if (f.kind == FailureKind::DisassemblerHexLine || f.kind == FailureKind::DisassemblerControlLine) {
        f.line = NumberOf(record, "line");
        if (!f.line)
            return Failure{.kind = FailureKind::DisassemblerNoListing, .path = fileName};
    }
    f.column = NumberOf(record, "column");
    f.found = get("found");
    return f;
}

// The failure record's name in the scratch folder.
constexpr const char* kRecordName = "d51-failure.txt";

// Runs d51.exe in dir on the scratch copy as the window does ("d51.exe
// temxyzbg"), asking it too for its failure record (--failure-file, which the
// window does not give), with its error output going to errFile. False if it
// could not be started.
bool RunD51(const std::string& d51, const std::string& dir, const std::string& errFile)
{
    // The working directory changes before the program starts: its path
    // must not depend on it.
    std::error_code ec;
    const std::string program = Utf8Of(std::filesystem::absolute(PathOf(d51), ec));
    return RunAndWait(program, {"--failure-file", kRecordName, "temxyzbg"}, dir, errFile);
}

} // namespace

std::vector<std::string> Disassemble(const std::vector<std::string>& d51Places, const ImageText& text,
                                     const std::string& fileName, const std::vector<std::uint16_t>& entries)
{
    std::error_code ec;
    std::string d51, looked;
    for (const std::string& place : d51Places) {
        if (std::filesystem::exists(PathOf(place), ec)) {
            d51 = place;
            break;
        }
        looked += (looked.empty() ? "" : " and ") + place;
    }
    if (d51.empty())
        Fail(FailureKind::DisassemblerMissing, "", looked);
    ScratchDir scratch;
    text.saveFile(scratch.path + "temxyzbg.hex");

    // The user's control file and the --entry addresses, for d51.exe.
    std::filesystem::path control = PathOf(fileName);
    control.replace_extension(".ctl");
    std::string controlText;
    std::string controlName;   // "" when the control file is made of --entry alone
    if (std::filesystem::is_regular_file(control, ec)) {
        controlText = ReadAll(Utf8Of(control));
        if (!controlText.empty() && controlText.back() != '\n')
            controlText += '\n';
        controlName = Utf8Of(control);
    }
    for (std::uint16_t entry : entries)
        controlText += "entry " + UpperHex(entry, 4) + "\n";
    if (!controlText.empty()) {
        std::ofstream out(PathOf(scratch.path + "temxyzbg.ctl"), std::ios::binary);
        out << controlText;
        if (!out.flush())
            Fail(FailureKind::DisassemblerScratch, scratch.path);
    }

    const std::string errFile = scratch.path + "d51-errors.txt";
    if (!RunD51(d51, scratch.path, errFile))
        Fail(FailureKind::DisassemblerUnstarted, d51);
    ImageText listing;
    try {
        listing.loadFile(scratch.path + "temxyzbg.d51");
    } catch (const FailureError&) {
        // d51.exe's record says what was wrong, about its scratch copies:
        // the failure names the user's files.
        throw FailureError(FailureOfRecord(ReadRecord(scratch.path + kRecordName), fileName, controlName));
    }
    listing.removeFirstLine();
    listing.removeFirstLine();
    return {listing.lines().begin(), listing.lines().end()};
}

} // namespace zandor::cli
