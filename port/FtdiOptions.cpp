#include "port/FtdiOptions.h"

#include <array>
#include <charconv>

#include "base/KeyValueList.h"

namespace zandor {

namespace {

constexpr std::array<FtdiKey, 7> kFtdiKeys{{
    {"serial", "TEXT", "the adapter with this serial number"},
    {"index", "N", "the N-th FT232H/FT2232H found, from 0 (default: the first)"},
    {"desc", "TEXT", "the adapter whose USB product string is TEXT"},
    {"pins", "SAIL",
     "the ADBUS pins (1 to 7) of Strobe, Auto Feed, Init and Select In, e.g. 4567 (default); "
     "D0..D7 are ACBUS0..7"},
    {"drive", "push|opendrain", "push: 3.3 V highs (default); opendrain (FT232H only): the board's 5 V pull-ups "
                                "make the highs"},
    {"sim", "", "the adapter model with the simulated board behind it; the sim: keys apply, e.g. "
                "ftdi:sim,chip=AT89C4051,time=virtual"},
    {"unplug", "N", "with sim: the model leaves the bus at its N-th USB transfer, as an adapter pulled out"},
}};

bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = "ftdi: " + text;
    return false;
}

bool ParsePins(std::string_view v, MpssePins* pins)
{
    if (v.size() != 4)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        if (v[i] < '1' || v[i] > '7')
            return false;
        for (size_t j = 0; j < i; ++j)
            if (v[j] == v[i])
                return false;
        pins->control[i] = static_cast<uint8_t>(v[i] - '0');
    }
    return true;
}

} // namespace

std::span<const FtdiKey> FtdiKeys()
{
    return kFtdiKeys;
}

std::string FtdiKeyNames()
{
    std::string s;
    for (const auto& k : kFtdiKeys)
        s += (s.empty() ? "" : ", ") + std::string(k.key);
    return s;
}

bool ParseFtdiOptions(const std::string& text, FtdiOptions* options, std::string* error)
{
    FtdiOptions o;
    std::string other;   // keys that are not the adapter's
    for (const ListItem& item : SplitList(text)) {
        if (item.text == "sim") {
            o.model = true;
            continue;
        }
        if (!item.problem.empty())
            return Fail(error, item.problem);
        if (!item.isKeyValue())
            return Fail(error, "option '" + std::string(item.text) + "' is not KEY=VALUE");
        const std::string_view key = item.key, v = item.value;
        if (key == "serial" || key == "desc") {
            if (v.empty())
                return Fail(error, "option '" + std::string(key) + "' needs a value");
            (key == "serial" ? o.serial : o.description) = v;
        } else if (key == "index") {
            unsigned n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (v.empty() || ec != std::errc() || p != v.data() + v.size() || n > 255)
                return Fail(error, "bad index '" + std::string(v) + "': use 0, 1, 2, ...");
            o.index = static_cast<int>(n);
        } else if (key == "unplug") {
            unsigned n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (v.empty() || ec != std::errc() || p != v.data() + v.size() || n == 0)
                return Fail(error, "bad unplug '" + std::string(v) + "': the transfer to fail at, from 1");
            o.unplugAt = n;
        } else if (key == "pins") {
            if (!ParsePins(v, &o.pins))
                return Fail(error, "bad pins '" + std::string(v) +
                                       "': four different ADBUS pins 1 to 7 for Strobe, Auto Feed, Init and "
                                       "Select In, such as 4567");
        } else if (key == "drive") {
            if (v == "push")
                o.pins.openDrain = false;
            else if (v == "opendrain")
                o.pins.openDrain = true;
            else
                return Fail(error, "bad drive '" + std::string(v) + "' (known: push, opendrain)");
        } else {
            other += (other.empty() ? "" : ",") + std::string(item.text);
        }
    }
    if (o.unplugAt != 0 && !o.model)
        return Fail(error, "unplug goes with sim: a real adapter is unplugged by hand");
    if (!other.empty() && !o.model)
        return Fail(error, "unknown option '" + other.substr(0, other.find_first_of(",=")) + "' (known: " + FtdiKeyNames()
                               + "; the simulated board's keys go with sim)");
    o.simOptions = other;
    *options = o;
    return true;
}

} // namespace zandor
