#include "cli/ImageFile.h"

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

} // namespace

std::string OpenImageFile(const std::string& path, HexLoaderCells& cells, OpenedImage& out)
{
    if (std::string refusal = NotAFile(path); !refusal.empty())
        return refusal;
    out.path = path;
    cells.Checksum = 0x10000;
    cells.ByteTotal = 0;
    try {
        out.text.loadFile(path);
        // The check consumes the lines it passes; the view keeps them all.
        ImageText checked = out.text;
        const HexCheckResult r = CheckImage(checked, cells);
        if (r.outcome != HexOutcome::Passed)
            return r.message.empty() ? std::string("Incorrect File") : r.message;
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
