#include "cli/Disasm.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "image/Errors.h"
#include "image/RunAndWait.h"

namespace zandor::cli {

namespace {

// A directory only this run uses, removed when it goes out of scope.
struct ScratchDir {
    std::string path;
    ScratchDir()
    {
        std::error_code ec;
        std::string base = std::filesystem::temp_directory_path(ec).string();
        if (ec || base.empty())
            base = "/tmp";
        std::string pattern = base + "/zandor-cli-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw FileError("Cannot create a scratch directory in " + base);
        path = pattern + "/";
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

} // namespace

std::vector<std::string> Disassemble(const std::string& programDir, const ImageText& text)
{
    const std::string d51 = programDir + "d51.exe";
    std::error_code ec;
    if (!std::filesystem::exists(d51, ec))
        throw CommandError("Can not find file d51.exe !");
    ScratchDir scratch;
    text.saveFile(scratch.path + "temxyzbg.hex");
    if (!RunAndWait(d51, {"temxyzbg"}, scratch.path))
        throw CommandError("Cannot start " + d51);
    ImageText listing;
    try {
        listing.loadFile(scratch.path + "temxyzbg.d51");
    } catch (const FileError&) {
        throw CommandError("d51.exe made no listing of the file");
    }
    listing.removeFirstLine();
    listing.removeFirstLine();
    return {listing.lines().begin(), listing.lines().end()};
}

} // namespace zandor::cli
