/*
 * Gives running out of memory a fixed text and other kinds their detail.
 */
#include "words/FailureWords.h"

namespace zandor {

std::string ProgramFailureText(const Failure& failure, FaultReader)
{
    if (failure.kind == FailureKind::OutOfMemory)
        return "out of memory";
    return failure.detail;
}

} // namespace zandor
