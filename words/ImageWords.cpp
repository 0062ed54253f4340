#include "words/FailureWords.h"

namespace zandor {

std::string ImageFailureText(const Failure& failure, FaultReader)
{
    return failure.path + (failure.line ? " line " + std::to_string(*failure.line) : std::string()) + ": " +
           failure.detail;
}

} // namespace zandor
