#include "words/FailureWords.h"

namespace zandor {

std::string FileFailureText(const Failure& failure, FaultReader)
{
    const std::string why = failure.systemError ? SystemErrorText(failure.systemError) : failure.detail;
    switch (failure.kind) {
    case FailureKind::FileUnreadable: return "cannot read " + failure.path + (why.empty() ? "" : ": " + why);
    case FailureKind::FileUnwritable: return "cannot write " + failure.path + (why.empty() ? "" : ": " + why);
    default: return failure.path + ": " + why;
    }
}

} // namespace zandor
