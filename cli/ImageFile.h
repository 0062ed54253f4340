#pragma once
// A FILE of the command line goes through what the window does with a file
// before a chip command may use it: the Open command's check, the chip
// type's size check and the dry run of the walk.
#include <cstdint>
#include <memory>
#include <string>

#include "chip/DevicePart.h"
#include "image/ImageText.h"
#include "image/IntelHexCheck.h"
#include "port/TimingProfile.h"

namespace zandor::cli {

// A file that can be read only once (a pipe, "<(command)" in a shell) is
// copied into a scratch file first, since the text is loaded from its file
// again after the check and after each walk. The copy goes with the image.
class ScratchCopy {
public:
    explicit ScratchCopy(std::string path) : path_(std::move(path)) {}
    ~ScratchCopy();
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct OpenedImage {
    std::string path;   // the window's ImageFile: the text is loaded again from here
    ImageText text;     // the lines, as the view holds them after the Open command
    int32_t codeSize = 0;
    std::unique_ptr<ScratchCopy> copy;   // where `path` points for a pipe
};

// The Open command: load the file's lines, check them, load them again (the
// check consumes lines). Returns "" when the file passes, otherwise the text
// that refuses it (the check's own message, or why the file cannot be read).
std::string OpenImageFile(const std::string& path, HexLoaderCells& cells, OpenedImage& out);

// Choosing a 20-pin type with a larger code image loaded is refused with
// this text; "" when the image fits (always on the 40-pin types).
std::string SizeRefusal(const DevicePart& part, int32_t codeSize);

// The dry run of the programming (or verification) walk over the text: ""
// when the walk would reach its end line, else the error it would stop on.
// No port is touched.
std::string WalkRefusal(bool verification, const DevicePart& part, const ImageText& text, const TimingProfile& profile);

} // namespace zandor::cli
