#include "words/FailureWords.h"

namespace zandor {

std::string UsageFailureText(const Failure& failure, FaultReader)
{
    return failure.detail;
}

} // namespace zandor
