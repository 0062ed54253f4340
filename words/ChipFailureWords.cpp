#include "base/Hex.h"
#include "words/FailureWords.h"

namespace zandor {

std::string ChipFailureText(const Failure& failure, FaultReader)
{
    switch (failure.kind) {
    case FailureKind::VerifyDifferences:
        return "verify: " + std::to_string(failure.count.value_or(0)) + " bytes differ, the first at " +
               CliHex(failure.address.value_or(0), 4);
    default: return failure.detail;
    }
}

} // namespace zandor
