#include "words/FailureWords.h"

namespace zandor {

// zandor-cli's and the window's command lines. The value an option takes is
// its parser's to say (detail): the rule lives beside the option.
std::string UsageFailureText(const Failure& f, FaultReader)
{
    switch (f.kind) {
    case FailureKind::UnknownOption: return "unknown option " + f.found;
    case FailureKind::OptionTakesNoValue: return "option " + f.option + " takes no value";
    case FailureKind::OptionNeedsValue:
    case FailureKind::WindowOptionNeedsValue: return "option " + f.option + " needs a value";
    case FailureKind::OptionRepeated: return "option " + f.option + " is given more than once";
    case FailureKind::WindowUnknownOption: return "unknown option: " + f.found;
    case FailureKind::WindowEmptyFileName: return "an empty file name";
    case FailureKind::WindowSecondFile: return "one file at a time: " + f.path + " and " + f.found;
    case FailureKind::TraceTakesOneBoard: return f.option + " takes one board; give --port once to trace it";
    default: return f.detail;
    }
}

} // namespace zandor
