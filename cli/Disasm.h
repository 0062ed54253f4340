#pragma once
// The disassembly of zandor-cli: d51.exe, the disassembler beside the
// program, run on the image as the window runs it for its disassembly view.
#include <string>
#include <vector>

#include "image/ImageText.h"

namespace zandor::cli {

// Writes the text as "temxyzbg.hex" into a scratch directory of its own, runs
// `programDir` + "d51.exe temxyzbg" there and returns the listing
// "temxyzbg.d51" without its first two lines, as the window shows it. The
// scratch directory is removed again. Throws CommandError when d51.exe is
// missing ("Can not find file d51.exe !"), or cannot be started, or writes
// no listing.
std::vector<std::string> Disassemble(const std::string& programDir, const ImageText& text);

} // namespace zandor::cli
