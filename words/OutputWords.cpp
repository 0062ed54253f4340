#include "words/FailureWords.h"

#include <cstring>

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
    // The trace is written through the C library: its errno, on Windows too.
    case FailureKind::TraceUnwritable:
        return "cannot write the trace file " + f.path + ": " + std::strerror(f.systemError);
    case FailureKind::TraceUnfinished:
        return "the trace file " + f.path + " could not be written: " + std::strerror(f.systemError);
    case FailureKind::LogUnwritable: return "cannot write the log " + f.path + ": " + f.detail;
    case FailureKind::LogLineUnwritten: return "cannot write the log " + f.path + ": " + f.detail + "; the run ends here";
    default: return f.detail;
    }
}

} // namespace zandor
