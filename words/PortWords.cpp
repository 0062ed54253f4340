#include "words/FailureWords.h"

namespace zandor {

std::string PortFailureText(const Failure& failure, FaultReader)
{
    const std::string why = failure.systemError ? SystemErrorText(failure.systemError) : failure.detail;
    return "--port " + failure.port + ": " + why;
}

} // namespace zandor
