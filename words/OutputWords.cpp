#include "words/FailureWords.h"

namespace zandor {

std::string OutputFailureText(const Failure& failure, FaultReader)
{
    if (failure.kind == FailureKind::OutputClosed)
        return "";   // said to nobody: the reader has gone
    const std::string why = failure.systemError ? SystemErrorText(failure.systemError) : failure.detail;
    return "cannot write to " + (failure.path.empty() || failure.path == "-" ? std::string("standard output") : failure.path) +
           (why.empty() ? "" : ": " + why);
}

} // namespace zandor
