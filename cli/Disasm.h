#pragma once
// The disassembly of zandor-cli: d51.exe, the disassembler beside the
// program, run on the image as the window runs it for its disassembly view.
#include <cstdint>
#include <string>
#include <vector>

#include "image/ImageText.h"

namespace zandor::cli {

// Writes the text as "temxyzbg.hex" into a scratch directory of its own, runs
// "d51.exe temxyzbg" there (the first of `d51Places` that exists) and
// returns the listing "temxyzbg.d51" without its first two lines, as the
// window shows it. The entries, and the control file `fileName`.ctl when
// there is one, go to d51.exe as "temxyzbg.ctl". The scratch directory is
// removed again. Throws FailureError when d51.exe is missing
// (DisassemblerMissing: "cannot find d51.exe: looked for /usr/bin/d51.exe and
// /usr/libexec/zandor/d51.exe"), or cannot be started, or writes no listing
// (the kind and fields of d51.exe's failure record, e.g.
// DisassemblerControlLine with the user's FILE.ctl and the line; without a
// record DisassemblerNoListing), and when its scratch folder cannot be made
// or written.
std::vector<std::string> Disassemble(const std::vector<std::string>& d51Places, const ImageText& text,
                                     const std::string& fileName, const std::vector<std::uint16_t>& entries = {});

} // namespace zandor::cli
