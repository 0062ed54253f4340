#pragma once
// A FILE of the command line goes through what the window does with a file
// before a chip command may use it: the Open command's check, the chip
// type's size check and the walk of the text. The file is read once; what
// was checked is what goes to the chip.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "chip/DevicePart.h"
#include "image/ByteSegments.h"
#include "image/ImageFormats.h"
#include "image/ImageText.h"
#include "image/IntelHexCheck.h"

namespace zandor::cli {

struct OpenedImage {
    std::string path;   // the file named on the command line
    ImageFormat format = ImageFormat::IntelHex;   // what it was read as
    ImageText text;     // the lines, as the view holds them after the Open command
    int32_t codeSize = 0;
    ByteSegments bytes;   // what the chip commands walk, in the file's order (PlanImage)
    // What the reading passed over that the user should hear of (a Ctrl-Z
    // after the end record, an address given again with the same value),
    // one line each, and what -v tells (the text's encoding).
    std::vector<std::string> notes, details;
    std::string contents;   // the file's bytes as they were read, once (before any UTF-16 decoding)
};

// The Open command: read the file once, decide its format (ChooseFormat:
// the contents, confirmed by the name and by `chosen`, the --format given),
// and check it. Returns nullopt when the file passes, otherwise the
// refusal: a Failure of the file (and the line and the values of an Intel
// HEX record the check refused, read by image/HexRecords.h). An S-record or
// binary file is turned
// into Intel HEX lines first and then checked the same way. "-" reads
// standard input. UTF-16 text is read as the text it holds. Beyond the
// window's check, refused: anything but blank lines (or a Ctrl-Z) after the
// end record, and two records that give one address different values. The
// code size counts the addresses the records give; beyond `part`'s memory
// (beyond 4096 bytes without a part) it is refused too.
std::optional<Failure> OpenImageFile(const std::string& path, HexLoaderCells& cells, OpenedImage& out,
                                    std::optional<ImageFormat> chosen = std::nullopt,
                                    const DevicePart* part = nullptr);

// The walk of the text, without a port: nullopt and its bytes in
// `image.bytes` when the walk reaches its end line and every byte lies in
// `chip`'s memory, else the pair it would stop on (ImageNotNumber) or the
// address failure (image/ChipPlan.h), of the image's file.
std::optional<Failure> PlanImage(OpenedImage& image, const ChipIdentity& chip);

} // namespace zandor::cli
