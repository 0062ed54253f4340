#include "words/FailureWords.h"

namespace zandor {

std::string OutputFailureText(const Failure& f, FaultReader)
{
    switch (f.kind) {
    case FailureKind::OutputClosed: return "";   // said to nobody: the reader has gone
    case FailureKind::OutputFailed: {
        // "read: cannot write to standard output: No space left on device"
        const std::string why = f.systemError != 0 ? SystemErrorText(f.systemError) : "a write failed";
        const std::string to = f.path.empty() || f.path == "-" ? std::string("standard output") : f.path;
        return (f.command.empty() ? "" : f.command + ": ") + "cannot write to " + to + ": " + why;
    }
    case FailureKind::TraceUnwritable: return f.detail;
    case FailureKind::LogUnwritable: return "cannot write the log " + f.path + ": " + f.detail;
    case FailureKind::LogLineUnwritten: return "cannot write the log " + f.path + ": " + f.detail + "; the run ends here";
    default: return f.detail;
    }
}

} // namespace zandor
