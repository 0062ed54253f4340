#include "form/StopReport.h"

#include "words/ChipWords.h"

namespace zandor {

namespace {

// What the chip holds after a stage whose run says nothing of the image:
// a read-out and a verification leave the chip as it was.
std::string UntouchedChip(const ChipFault& fault, bool completed)
{
    if (!fault.stage)
        return "";
    switch (*fault.stage) {
    case Stage::Read:
    case Stage::Verify:
    case Stage::Signature: return "the chip is unchanged";
    case Stage::Lock: return completed ? "the lock bits asked for were programmed" : "no lock bit was programmed";
    default: return "";
    }
}

} // namespace

std::string StopReport(const ChipFault& fault, bool completed)
{
    std::string text = FaultText(fault, FaultReader::Cli);
    // zandor-cli's words add what the chip holds where the command changed it.
    if (text == FaultText(fault, FaultReader::Window))
        if (const std::string untouched = UntouchedChip(fault, completed); !untouched.empty())
            text += "; " + untouched;
    return text;
}

} // namespace zandor
