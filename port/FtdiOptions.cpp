#include "port/FtdiOptions.h"

#include <array>
#include <charconv>


namespace zandor {

namespace {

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
std::optional<KeyFault> TakeSerial(std::string_view v, FtdiOptions& o) { return TakeText(o.serial, v); }
std::optional<KeyFault> TakeDesc(std::string_view v, FtdiOptions& o) { return TakeText(o.description, v); }

std::optional<KeyFault> TakeIndex(std::string_view v, FtdiOptions& o)
{
    unsigned n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || p != v.data() + v.size() || n > 255)
        return BadValue();
    o.index = static_cast<int>(n);
    return std::nullopt;
}

std::optional<KeyFault> TakeUnplug(std::string_view v, FtdiOptions& o)
{
    unsigned n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || p != v.data() + v.size() || n == 0)
        return BadValue();
    o.unplugAt = n;
    return std::nullopt;
}

std::optional<KeyFault> TakePins(std::string_view v, FtdiOptions& o)
{
    if (!ParsePins(v, &o.pins))
        return BadValue();
    return std::nullopt;
}

std::optional<KeyFault> TakeDrive(std::string_view v, FtdiOptions& o)
{
    if (v == "push")
        o.pins.openDrain = false;
    else if (v == "opendrain")
        o.pins.openDrain = true;
    else
        return BadValue();
    return std::nullopt;
}

std::optional<KeyFault> TakeSim(std::string_view, FtdiOptions& o)
{
    o.model = true;
    return std::nullopt;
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

constexpr KeyListKinds kFtdiKinds{FailureKind::PortFtdiOptionNotKeyValue, FailureKind::PortFtdiOptionUnknown, FailureKind::PortFtdiOptionQuoteOpen,
     FailureKind::PortFtdiOptionAfterQuote, FailureKind::PortFtdiOptionNoValue, FailureKind::PortFtdiOptionBadValue};

std::optional<Failure> ParseFtdiOptions(const std::string& text, FtdiOptions* options)
{
    FtdiOptions o;
    std::string other;   // keys that are not the adapter's
    if (std::optional<Failure> failure = ReadKeyOptions(text, FtdiKeys(), kFtdiKinds, o, &other))
        return failure;
    Failure f;
    if (o.unplugAt != 0 && !o.model) {
        f.kind = FailureKind::PortUnplugWithoutSim;
        return f;
    }
    if (!other.empty() && !o.model) {
        // The first of the keys that are not the adapter's.
        const ListItem first = SplitList(other).front();
        f.kind = FailureKind::PortFtdiOptionUnknown;
        f.option = std::string(first.key);
        f.detail = FtdiKeyNames();
        return f;
    }
    o.simOptions = other;
    *options = o;
    return std::nullopt;
}

} // namespace zandor
