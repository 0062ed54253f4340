#include "cli/Disasm.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Runs d51.exe in dir as the window does ("d51.exe temxyzbg"), with its
// error output going to errFile. False if it could not be started.
bool RunD51(const std::string& d51, const std::string& dir, const std::string& errFile)
{
    // The working directory changes before the program starts: its path
    // must not depend on it.
    std::error_code ec;
    const std::string program = Utf8Of(std::filesystem::absolute(PathOf(d51), ec));
    return RunAndWait(program, {"temxyzbg"}, dir, errFile);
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
    std::string controlName = "--entry";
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
        // d51.exe says what was wrong, about its scratch copy: name the
        // user's files instead.
        std::string complaint = ReadAll(errFile);
        if (const size_t end = complaint.find('\n'); end != std::string::npos)
            complaint.erase(end);
        if (complaint.rfind("d51: ", 0) == 0)
            complaint.erase(0, 5);
        ReplaceAll(complaint, "temxyzbg.hex", fileName);
        ReplaceAll(complaint, "temxyzbg.ctl", controlName);
        if (complaint.empty())
            complaint = fileName + ": d51.exe made no listing of the file";
        Fail(FailureKind::DisassemblerFailed, fileName, complaint);
    }
    listing.removeFirstLine();
    listing.removeFirstLine();
    return {listing.lines().begin(), listing.lines().end()};
}

} // namespace zandor::cli
