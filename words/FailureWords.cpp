#include "words/FailureWords.h"

#include <cstring>

namespace zandor {

std::string FailureText(const Failure& failure, FaultReader reader)
{
    switch (AreaOf(failure.kind)) {
    case FailureArea::Usage: return UsageFailureText(failure, reader);
    case FailureArea::File: return FileFailureText(failure, reader);
    case FailureArea::Image: return ImageFailureText(failure, reader);
    case FailureArea::Port: return PortFailureText(failure, reader);
    case FailureArea::Chip: return ChipFailureText(failure, reader);
    case FailureArea::Output: return OutputFailureText(failure, reader);
    case FailureArea::Disassembler:   // d51 words its own (d51/), as its listing does
    case FailureArea::Program: return ProgramFailureText(failure, reader);
    }
    return failure.detail;
}

std::string SystemErrorText(int systemError)
{
    return systemError == 0 ? std::string() : std::string(std::strerror(systemError));
}

} // namespace zandor
