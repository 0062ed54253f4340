#include "words/FailureWords.h"

namespace zandor {

// What zandor-cli meets when it has d51.exe make a listing. The faults of
// the user's files come as d51.exe's failure record (d51/FailureRecord.h):
// their fields, and d51.exe's own words for the problem as detail, worded
// as d51.exe words them, naming the user's file.
std::string DisassemblerFailureText(const Failure& f, FaultReader)
{
    // The user's file: the image file, its FILE.ctl, or "--entry" when the
    // control file was made of --entry alone.
    const std::string file = f.path.empty() ? f.option : f.path;
    const std::string atLine = file + ": line " + std::to_string(f.line.value_or(0)) + ": ";
    switch (f.kind) {
    case FailureKind::DisassemblerMissing: return "cannot find d51.exe: looked for " + f.detail;
    case FailureKind::DisassemblerUnstarted: return "Cannot start " + f.path;
    case FailureKind::DisassemblerFailed: return "d51.exe: " + f.detail;
    case FailureKind::DisassemblerNoListing: return "d51.exe: " + f.path + ": d51.exe made no listing of the file";
    case FailureKind::DisassemblerFileUnopenable: return "d51.exe: cannot open " + file + ": " + f.detail;
    case FailureKind::DisassemblerFileUnreadable: return "d51.exe: cannot read " + file + ": " + f.detail;
    case FailureKind::DisassemblerFileTooLarge: return "d51.exe: " + file + " is too large to be an 8051 HEX file";
    case FailureKind::DisassemblerHexLine: return "d51.exe: " + atLine + f.detail;
    case FailureKind::DisassemblerHexText: return "d51.exe: " + file + ": " + f.detail;
    case FailureKind::DisassemblerControlLine: return "d51.exe: " + atLine + f.detail;
    case FailureKind::DisassemblerListingUnwritable: return "d51.exe: cannot write " + f.path + ": " + f.detail;
    case FailureKind::DisassemblerScratch: return "Cannot write the control file for d51.exe in " + f.path;
    default: return f.detail;
    }
}

} // namespace zandor
