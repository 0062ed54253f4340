#pragma once
// What zandor-cli says of a port failure, "" for none: the tests compare the
// texts the users see.
#include <optional>
#include <string>

#include "words/FailureWords.h"

namespace zandor {

inline std::string Said(const std::optional<Failure>& failure)
{
    return failure ? FailureText(*failure, FaultReader::Cli) : std::string();
}

} // namespace zandor
