#include "sim/SimOptions.h"

#include <charconv>
#include <string_view>

#include "base/KeyValueList.h"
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

bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = "sim: " + text;
    return false;
}

bool ParseFault(std::string_view v, SimOptions* o, std::string* error)
{
    if (v == "nochip") {
        o->noChip = true;
        return true;
    }
    if (v.substr(0, 7) == "nochip@") {
        // nochip@<n>: the socket is empty when chip n of a production run
        // is due (the chips counted from 1), and holds a chip otherwise.
        uint32_t number = 0;
        if (!ParseNumber(v.substr(7), &number) || number == 0)
            return Fail(error, "bad fault '" + std::string(v) + "': use nochip@<chip number, from 1>");
        o->noChipNumbers.push_back(number);
        return true;
    }
    if (v.substr(0, 7) == "stuck:D") {
        // stuck:D<n>=<0|1>
        const std::string_view rest = v.substr(7);
        const size_t eq = rest.find('=');
        unsigned line = 0;
        if (eq == std::string_view::npos || !ParseNumber(rest.substr(0, eq), &line) || line > 7
            || (rest.substr(eq + 1) != "0" && rest.substr(eq + 1) != "1"))
            return Fail(error, "bad fault '" + std::string(v) + "': use stuck:D<0..7>=<0|1>");
        const auto bit = static_cast<uint8_t>(1u << line);
        o->stuckMask = static_cast<uint8_t>(o->stuckMask | bit);
        if (rest.substr(eq + 1) == "1")
            o->stuckValue = static_cast<uint8_t>(o->stuckValue | bit);
        else
            o->stuckValue = static_cast<uint8_t>(o->stuckValue & ~bit);
        return true;
    }
    if (v.substr(0, 10) == "droppulse:") {
        // droppulse:<percent>:<seed>
        const std::string_view rest = v.substr(10);
        const size_t colon = rest.find(':');
        uint32_t percent = 0;
        uint64_t seed = 0;
        if (colon == std::string_view::npos || !ParseNumber(rest.substr(0, colon), &percent) || percent > 100
            || !ParseNumber(rest.substr(colon + 1), &seed))
            return Fail(error, "bad fault '" + std::string(v) + "': use droppulse:<percent 0..100>:<seed>");
        o->dropPercent = percent;
        o->dropSeed = seed;
        return true;
    }
    if (v.substr(0, 6) == "stall:") {
        // stall:<first>:<count>: PROG pulses first .. first+count-1 (counted
        // from 1) last 2 ms, as when the program is preempted inside them.
        const std::string_view rest = v.substr(6);
        const size_t colon = rest.find(':');
        uint32_t first = 0, count = 0;
        if (colon == std::string_view::npos || !ParseNumber(rest.substr(0, colon), &first) || first == 0
            || !ParseNumber(rest.substr(colon + 1), &count))
            return Fail(error, "bad fault '" + std::string(v) + "': use stall:<first pulse, from 1>:<count>");
        o->stallFirst = first;
        o->stallCount = count;
        return true;
    }
    return Fail(error, "unknown fault '" + std::string(v) +
                           "' (known: stuck:D<n>=<0|1>, nochip, nochip@<n>, droppulse:<percent>:<seed>, stall:<first>:<count>)");
}

bool ParseOne(std::string_view key, std::string_view v, SimOptions* o, std::string* error)
{
    if (key == "chip") {
        const SimChipType* type = FindSimChipType(v);
        if (!type)
            return Fail(error, "unknown chip '" + std::string(v) + "' (known: " + ChipTypeNames() + ")");
        o->chip = type->name;   // as the datasheet spells it, whatever case was typed
        return true;
    }
    if (key == "file" || key == "log" || key == "vcd") {
        if (v.empty())
            return Fail(error, "option '" + std::string(key) + "' needs a path");
        (key == "file" ? o->file : key == "log" ? o->log : o->vcd) = v;
        return true;
    }
    if (key == "probe") {
        if (v == "bidi")
            o->probe = ProbeKind::Bidi;
        else if (v == "spp")
            o->probe = ProbeKind::Spp;
        else if (v == "nopullup")
            o->probe = ProbeKind::NoPullup;
        else
            return Fail(error, "bad probe '" + std::string(v) + "' (known: bidi, spp, nopullup)");
        return true;
    }
    if (key == "time") {
        if (v == "real")
            o->time = TimeMode::Real;
        else if (v == "virtual")
            o->time = TimeMode::Virtual;
        else
            return Fail(error, "bad time '" + std::string(v) + "' (known: real, virtual)");
        return true;
    }
    if (key == "fault")
        return ParseFault(v, o, error);
    return Fail(error, "unknown option '" + std::string(key) + "' (known: " + SimKeyNames() + ")");
}

} // namespace

bool ParseSimOptions(const std::string& text, SimOptions* options, std::string* error)
{
    SimOptions o;
    for (const ListItem& item : SplitList(text)) {
        if (!item.problem.empty())
            return Fail(error, item.problem);
        if (!item.isKeyValue())
            return Fail(error, "option '" + std::string(item.text) + "' is not KEY=VALUE");
        if (!ParseOne(item.key, item.value, &o, error))
            return false;
    }
    *options = o;
    return true;
}

} // namespace zandor::sim
