#include "words/FailureWords.h"

namespace zandor {

// What zandor-cli meets when it has d51.exe make a listing. d51.exe words
// its own errors (d51/); what it said arrives here as detail.
std::string DisassemblerFailureText(const Failure& f, FaultReader)
{
    switch (f.kind) {
    case FailureKind::DisassemblerMissing: return "cannot find d51.exe: looked for " + f.detail;
    case FailureKind::DisassemblerUnstarted: return "Cannot start " + f.path;
    case FailureKind::DisassemblerFailed: return "d51.exe: " + f.detail;
    case FailureKind::DisassemblerScratch: return "Cannot write the control file for d51.exe in " + f.path;
    default: return f.detail;
    }
}

} // namespace zandor
