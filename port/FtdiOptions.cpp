#include "port/FtdiOptions.h"

#include <array>
#include <charconv>


namespace zandor {

namespace {

bool Fail(std::string* why, const std::string& text)
{
    if (why)
        *why = text;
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

// serial=, desc=: a text.
bool TakeText(const char* key, std::string& field, std::string_view v, std::string* why)
{
    if (v.empty())
        return Fail(why, "option '" + std::string(key) + "' needs a value");
    field = v;
    return true;
}

bool TakeSerial(std::string_view v, FtdiOptions& o, std::string* why) { return TakeText("serial", o.serial, v, why); }
bool TakeDesc(std::string_view v, FtdiOptions& o, std::string* why) { return TakeText("desc", o.description, v, why); }

bool TakeIndex(std::string_view v, FtdiOptions& o, std::string* why)
{
    unsigned n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || p != v.data() + v.size() || n > 255)
        return Fail(why, "bad index '" + std::string(v) + "': use 0, 1, 2, ...");
    o.index = static_cast<int>(n);
    return true;
}

bool TakeUnplug(std::string_view v, FtdiOptions& o, std::string* why)
{
    unsigned n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || p != v.data() + v.size() || n == 0)
        return Fail(why, "bad unplug '" + std::string(v) + "': the transfer to fail at, from 1");
    o.unplugAt = n;
    return true;
}

bool TakePins(std::string_view v, FtdiOptions& o, std::string* why)
{
    if (!ParsePins(v, &o.pins))
        return Fail(why, "bad pins '" + std::string(v) +
                             "': four different ADBUS pins 1 to 7 for Strobe, Auto Feed, Init and Select In, such as "
                             "4567");
    return true;
}

bool TakeDrive(std::string_view v, FtdiOptions& o, std::string* why)
{
    if (v == "push")
        o.pins.openDrain = false;
    else if (v == "opendrain")
        o.pins.openDrain = true;
    else
        return Fail(why, "bad drive '" + std::string(v) + "' (known: push, opendrain)");
    return true;
}

bool TakeSim(std::string_view, FtdiOptions& o, std::string*)
{
    o.model = true;
    return true;
}

constexpr std::array<FtdiKey, 7> kFtdiKeys{{
    {{"serial", "TEXT", "the adapter with this serial number"}, TakeSerial},
    {{"index", "N", "the N-th FT232H/FT2232H found, from 0 (default: the first)"}, TakeIndex},
    {{"desc", "TEXT", "the adapter whose USB product string is TEXT"}, TakeDesc},
    {{"pins", "SAIL",
      "the ADBUS pins (1 to 7) of Strobe, Auto Feed, Init and Select In, e.g. 4567 (default); "
      "D0..D7 are ACBUS0..7"},
     TakePins},
    {{"drive", "push|opendrain",
      "push: 3.3 V highs (default); opendrain (FT232H only): the board's 5 V pull-ups make the highs"},
     TakeDrive},
    {{"sim", "",
      "the adapter model with the simulated board behind it; the sim: keys apply, e.g. "
      "ftdi:sim,chip=AT89C4051,time=virtual"},
     TakeSim},
    {{"unplug", "N", "with sim: the model leaves the bus at its N-th USB transfer, as an adapter pulled out"},
     TakeUnplug},
}};

} // namespace

std::span<const FtdiKey> FtdiKeys()
{
    return kFtdiKeys;
}

std::string FtdiKeyNames()
{
    return KeyNames(FtdiKeys());
}

bool ParseFtdiOptions(const std::string& text, FtdiOptions* options, std::string* error)
{
    FtdiOptions o;
    std::string other;   // keys that are not the adapter's
    if (!ReadKeyOptions(text, FtdiKeys(), "ftdi: ", o, error, &other))
        return false;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "ftdi: " + why;
        return false;
    };
    if (o.unplugAt != 0 && !o.model)
        return fail("unplug goes with sim: a real adapter is unplugged by hand");
    if (!other.empty() && !o.model)
        return fail("unknown option '" + other.substr(0, other.find_first_of(",=")) + "' (known: " + FtdiKeyNames() +
                    "; the simulated board's keys go with sim)");
    o.simOptions = other;
    *options = o;
    return true;
}

} // namespace zandor
