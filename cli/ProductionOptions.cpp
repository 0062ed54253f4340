#include "cli/ProductionOptions.h"

#include <charconv>

#include "cli/CliOptions.h"

namespace zandor::cli {

namespace {

bool RefuseWith(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

template <typename T>
bool Decimal(const std::string& text, T* out)
{
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

} // namespace

bool IsProductionOption(Opt id)
{
    switch (id) {
    case Opt::Count:
    case Opt::Serial:
    case Opt::SerialStart:
    case Opt::SerialStep:
    case Opt::SerialFile:
    case Opt::Log:
    case Opt::Lock:
        return true;
    default:
        return false;
    }
}

bool ApplyProductionValue(Opt id, const std::string& value, ProductionOptions& out, std::string* error)
{
    switch (id) {
    case Opt::Count: {
        uint32_t n = 0;
        if (!Decimal(value, &n) || n == 0)
            return RefuseWith(error, "--count needs a number of chips from 1, not '" + value + "'");
        out.count = n;
        return true;
    }
    case Opt::Serial: {
        SerialLayout l;
        if (!ParseSerialLayout(value, &l, error))
            return false;
        out.serial = l;
        out.serialText = value;
        return true;
    }
    case Opt::SerialStart:
        if (!Decimal(value, &out.serialStart))
            return RefuseWith(error, "--serial-start needs a decimal number, not '" + value + "'");
        out.serialStartGiven = true;
        return true;
    case Opt::SerialStep:
        if (!Decimal(value, &out.serialStep) || out.serialStep == 0)
            return RefuseWith(error, "--serial-step needs a decimal number from 1, not '" + value + "'");
        return true;
    case Opt::SerialFile:
    case Opt::Log:
        if (value.empty())
            return RefuseWith(error, std::string(id == Opt::Log ? "--log" : "--serial-file") + " needs a file name");
        (id == Opt::Log ? out.log : out.serialFile) = value;
        return true;
    case Opt::Lock:
        out.lock = true;
        return ParseLockBits(value, out.lockBits, error);
    default:
        return true;
    }
}

std::string ProductionCombinationError(const ProductionOptions& p, const DevicePart& part, bool isProduction)
{
    if (!isProduction) {
        if (p.ports.size() > 1)
            return "option --port is given more than once (several boards at once are for production)";
        return "";
    }
    if (!p.serial && (p.serialStartGiven || p.serialStep != 1 || !p.serialFile.empty()))
        return std::string(p.serialStartGiven    ? "--serial-start"
                           : p.serialStep != 1 ? "--serial-step"
                                               : "--serial-file") +
               " needs --serial ADDR:WIDTH:FORMAT";
    if (p.lock && p.lockBits[2] && !part.hasLockBit3)
        return "--lock: " + std::string(part.name) + " has lock bits 1 and 2 only";
    for (size_t i = 0; i < p.ports.size(); ++i)
        for (size_t j = i + 1; j < p.ports.size(); ++j)
            if (p.ports[i] == p.ports[j])
                return "--port " + p.ports[i] + " is given twice: one board, one --port";
    return "";
}

} // namespace zandor::cli
