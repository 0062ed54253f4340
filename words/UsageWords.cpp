#include "words/FailureWords.h"

#include "base/Hex.h"

namespace zandor {

namespace {

// An address or a byte as zandor-cli writes it: 0x07FE.
std::string Hex(int64_t value, int digits)
{
    return "0x" + UpperHex(static_cast<uint32_t>(value), digits);
}

// A number kept in a signed field bit for bit (a serial number of eight bytes).
std::string Number(const std::optional<int64_t>& value)
{
    return std::to_string(static_cast<uint64_t>(value.value_or(0)));
}

} // namespace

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
    case FailureKind::SerialOutsideChip: {
        const int64_t first = f.address.value_or(0);
        return f.option + ": the serial number's bytes " + Hex(first, 4) + "-" + Hex(first + f.count.value_or(1) - 1, 4) +
               " lie outside the " + f.detail + "'s memory (0x0000-" + Hex(f.expected.value_or(0) - 1, 4) + ")";
    }
    case FailureKind::SerialOverImage:
        return f.option + ": the image holds " + Hex(f.actual.value_or(0), 2) + " at " + Hex(f.address.value_or(0), 4) +
               ", where the serial number goes; choose bytes the image leaves FF";
    case FailureKind::SerialStartTooLarge:
        return "--serial-start " + Number(f.count) + " does not fit " + f.option + " (0 to " + Number(f.expected) + ")";
    case FailureKind::TraceTakesOneBoard: return f.option + " takes one board; give --port once to trace it";
    default: return f.detail;
    }
}

} // namespace zandor
