#include "sim/SimOptions.h"

#include <array>
#include <charconv>
#include <string_view>

#include "sim/SimKeys.h"
#include "sim/SimChipTypes.h"

namespace zandor::sim {

namespace {

template <typename T>
bool ParseNumber(std::string_view s, T* out)
{
    if (s.empty())
        return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, *out);
    return ec == std::errc() && p == end;
}

std::optional<KeyFault> ParseFault(std::string_view v, SimOptions* o)
{
    if (v == "nochip") {
        o->noChip = true;
        return std::nullopt;
    }
    if (v.substr(0, 7) == "nochip@") {
        // nochip@<n>: the socket is empty when chip n of a production run
        // is due (the chips counted from 1), and holds a chip otherwise.
        uint32_t number = 0;
        if (!ParseNumber(v.substr(7), &number) || number == 0)
            return BadValue("nochip@");
        o->noChipNumbers.push_back(number);
        return std::nullopt;
    }
    if (v.substr(0, 7) == "stuck:D") {
        // stuck:D<n>=<0|1>
        const std::string_view rest = v.substr(7);
        const size_t eq = rest.find('=');
        unsigned line = 0;
        if (eq == std::string_view::npos || !ParseNumber(rest.substr(0, eq), &line) || line > 7
            || (rest.substr(eq + 1) != "0" && rest.substr(eq + 1) != "1"))
            return BadValue("stuck:D");
        const auto bit = static_cast<uint8_t>(1u << line);
        o->stuckMask = static_cast<uint8_t>(o->stuckMask | bit);
        if (rest.substr(eq + 1) == "1")
            o->stuckValue = static_cast<uint8_t>(o->stuckValue | bit);
        else
            o->stuckValue = static_cast<uint8_t>(o->stuckValue & ~bit);
        return std::nullopt;
    }
    if (v.substr(0, 10) == "droppulse:") {
        // droppulse:<percent>:<seed>
        const std::string_view rest = v.substr(10);
        const size_t colon = rest.find(':');
        uint32_t percent = 0;
        uint64_t seed = 0;
        if (colon == std::string_view::npos || !ParseNumber(rest.substr(0, colon), &percent) || percent > 100
            || !ParseNumber(rest.substr(colon + 1), &seed))
            return BadValue("droppulse:");
        o->dropPercent = percent;
        o->dropSeed = seed;
        return std::nullopt;
    }
    if (v.substr(0, 6) == "stall:") {
        // stall:<first>:<count>: PROG pulses first .. first+count-1 (counted
        // from 1) last 2 ms, as when the program is preempted inside them.
        const std::string_view rest = v.substr(6);
        const size_t colon = rest.find(':');
        uint32_t first = 0, count = 0;
        if (colon == std::string_view::npos || !ParseNumber(rest.substr(0, colon), &first) || first == 0
            || !ParseNumber(rest.substr(colon + 1), &count))
            return BadValue("stall:");
        o->stallFirst = first;
        o->stallCount = count;
        return std::nullopt;
    }
    return BadValue();
}

std::optional<KeyFault> TakeChip(std::string_view v, SimOptions& o)
{
    const SimChipType* type = FindSimChipType(v);
    if (!type)
        return BadValue();
    o.chip = type->name;   // as the datasheet spells it, whatever case was typed
    return std::nullopt;
}

// file=, log=, vcd=: a path.
std::optional<KeyFault> TakeFile(std::string_view v, SimOptions& o) { return TakeText(o.file, v); }
std::optional<KeyFault> TakeLog(std::string_view v, SimOptions& o) { return TakeText(o.log, v); }
std::optional<KeyFault> TakeVcd(std::string_view v, SimOptions& o) { return TakeText(o.vcd, v); }

std::optional<KeyFault> TakeProbe(std::string_view v, SimOptions& o)
{
    if (v == "bidi")
        o.probe = ProbeKind::Bidi;
    else if (v == "spp")
        o.probe = ProbeKind::Spp;
    else if (v == "nopullup")
        o.probe = ProbeKind::NoPullup;
    else
        return BadValue();
    return std::nullopt;
}

std::optional<KeyFault> TakeTime(std::string_view v, SimOptions& o)
{
    if (v == "real")
        o.time = TimeMode::Real;
    else if (v == "virtual")
        o.time = TimeMode::Virtual;
    else
        return BadValue();
    return std::nullopt;
}

std::optional<KeyFault> TakeFault(std::string_view v, SimOptions& o)
{
    return ParseFault(v, &o);
}

} // namespace

} // namespace zandor::sim

namespace zandor {

std::span<const SimKey> SimKeys()
{
    using namespace sim;
    static const std::string chipHelp =
        "the chip in the socket: " + ChipTypeList(", ", " or ", kDefaultSimChip, " (default)");
    static const std::array<SimKey, 7> keys{{
        {{"chip", "NAME", chipHelp.c_str()}, TakeChip},
        {{"file", "PATH",
          "keep the chip's memory and lock bits in PATH between runs (no file or an empty one: an erased chip; %n "
          "in PATH: the chip's number in a production run, a new chip each)"},
         TakeFile},
        {{"time", "real|virtual", "real: the program really waits (default); virtual: no wall time passes"}, TakeTime},
        {{"probe", "bidi|spp|nopullup",
          "what the port reads back: bidirectional (default), output-only, or no pull-up resistors"},
         TakeProbe},
        {{"log", "PATH", "write a readable log of what the chip did to PATH"}, TakeLog},
        {{"vcd", "PATH", "write a value-change dump of the port lines to PATH (GTKWave, PulseView)"},
         TakeVcd},
        {{"fault", "stuck:D<n>=<0|1>|nochip|nochip@<n>|droppulse:<percent>:<seed>|stall:<first>:<count>",
          "a data line held at a level, an empty socket (for chip n of a production run only), a share of "
          "programming pulses lost, or pulses stretched to 2 ms as by a preempted program"},
         TakeFault},
    }};
    return keys;
}

std::string SimKeyNames()
{
    return KeyNames(SimKeys());
}

} // namespace zandor

namespace zandor::sim {

constexpr KeyListKinds kSimKinds{FailureKind::PortSimOptionNotKeyValue, FailureKind::PortSimOptionUnknown, FailureKind::PortSimOptionQuoteOpen,
     FailureKind::PortSimOptionAfterQuote, FailureKind::PortSimOptionNoValue, FailureKind::PortSimOptionBadValue};

std::optional<Failure> ParseSimOptions(const std::string& text, SimOptions* options)
{
    SimOptions o;
    if (std::optional<Failure> failure = ReadKeyOptions(text, SimKeys(), kSimKinds, o))
        return failure;
    *options = o;
    return std::nullopt;
}

} // namespace zandor::sim
