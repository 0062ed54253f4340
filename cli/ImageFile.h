#pragma once
// A FILE of the command line goes through what the window does with a file
// before a chip command may use it: the Open command's check, the chip
// type's size check and the walk of the text. The file is read once; what
// was checked is what goes to the chip.
#include <cstdint>
#include <string>

#include "chip/DevicePart.h"
#include "chip/WalkPlan.h"
#include "image/ImageFormats.h"
#include "image/ImageText.h"
#include "image/IntelHexCheck.h"

namespace zandor::cli {

struct OpenedImage {
    std::string path;   // the file named on the command line
    ImageText text;     // the lines, as the view holds them after the Open command
    int32_t codeSize = 0;
    WalkPlan plan;      // the records the chip commands walk (PlanImage)
};

// The Open command: read the file's lines once and check them. Returns ""
// when the file passes, otherwise the text that refuses it (the check's own
// message, or why the file cannot be read).
// An S-record or binary file is turned into Intel HEX lines first and then
// checked the same way. "-" reads standard input. An Intel HEX error names
// the line it stopped on.
std::string OpenImageFile(const std::string& path, HexLoaderCells& cells, OpenedImage& out,
                          ImageFormat format = ImageFormat::IntelHex);

// Choosing a 20-pin type with a larger code image loaded is refused with
// this text; "" when the image fits (always on the 40-pin types).
std::string SizeRefusal(const DevicePart& part, int32_t codeSize);

// The walk of the text, without a port: "" and the plan in `image.plan`
// when the walk reaches its end line and every byte lies in `chip`'s
// memory, else the error it would stop on or the address refusal.
std::string PlanImage(OpenedImage& image, const ChipIdentity& chip);

} // namespace zandor::cli
