/*
 * Turns a Failure into the text shown to the user, by handing it to the words function of its
 * kind's area. The area functions may call back in here for a failure's cause.
 */
#include "words/FailureWords.h"

#include "platform/SystemError.h"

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
    case FailureArea::Disassembler: return DisassemblerFailureText(failure, reader);
    case FailureArea::Program: return ProgramFailureText(failure, reader);
    }
    // Reached only when AreaOf gives none of the eight areas above: the bare detail then stands as
    // the text.
    return failure.detail;
}

std::string SystemErrorText(int systemError)
{
    return SystemErrorWords(systemError);
}

std::string ReasonText(const Failure& failure)
{
    return failure.systemError != 0 ? SystemErrorText(failure.systemError) : failure.detail;
}

} // namespace zandor
