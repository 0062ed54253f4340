#include "cli/ImageFile.h"

#include "chip/Messages.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "chip/ChipCommands.h"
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

// Reads a pipe to its end into a scratch file; returns "" or why it failed.
std::string CopyPipe(const std::string& path, OpenedImage& out)
{
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return "Cannot open file \"" + path + "\". " + std::strerror(errno);
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty())
        base = "/tmp";
    std::string name = base + "/zandor-cli-XXXXXX.hex";
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0) {
        std::fclose(in);
        return "Cannot create a scratch file in " + base;
    }
    out.copy = std::make_unique<ScratchCopy>(name);
    std::FILE* to = fdopen(fd, "wb");
    if (!to) {
        close(fd);
        std::fclose(in);
        return "Cannot write the scratch file " + name;
    }
    char buf[65536];
    std::uintmax_t total = 0;
    bool ok = true;
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) {
        total += n;
        if (total > kMaxFileBytes || std::fwrite(buf, 1, n, to) != n) {
            ok = false;
            break;
        }
    }
    ok = ok && !std::ferror(in);
    std::fclose(in);
    ok = std::fclose(to) == 0 && ok;
    if (!ok)
        return "Cannot read file \"" + path + "\" to its end";
    out.path = name;
    return "";
}

} // namespace

ScratchCopy::~ScratchCopy()
{
    std::remove(path_.c_str());
}

std::string OpenImageFile(const std::string& path, HexLoaderCells& cells, OpenedImage& out)
{
    if (std::string refusal = NotAFile(path); !refusal.empty())
        return refusal;
    out.path = path;
    std::error_code ec;
    if (std::filesystem::is_fifo(path, ec))
        if (std::string refusal = CopyPipe(path, out); !refusal.empty())
            return refusal;
    cells.Checksum = 0x10000;
    cells.ByteTotal = 0;
    try {
        out.text.loadFile(out.path);
        const HexCheckResult r = CheckImage(out.text, cells);
        if (r.outcome != HexOutcome::Passed)
            return r.message.empty() ? std::string("Incorrect File") : r.message;
        out.codeSize = r.codeSize;
        cells.ByteTotal = 0;
        out.text.loadFile(out.path);
    } catch (const CommandError& e) {
        return e.what();
    }
    return "";
}

std::string SizeRefusal(const DevicePart& part, int32_t codeSize)
{
    if (!part.is20Pin() || codeSize <= part.memory)
        return "";
    return SizeRefusalMessage(std::to_string(codeSize), part.sizeSentence);
}

std::string WalkRefusal(bool verification, const DevicePart& part, const ImageText& text, const TimingProfile& profile)
{
    NullPortIo io;
    Timing timing;
    Port port(io, timing);
    ChipState state;
    const ChipContext ctx{port, state, profile};
    try {
        if (verification)
            DryRunVerify(ctx, part, text);
        else
            DryRunProgram(ctx, part, text);
    } catch (const CommandError& e) {
        return e.what();
    }
    return "";
}

} // namespace zandor::cli
