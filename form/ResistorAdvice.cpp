#include "form/ResistorAdvice.h"

#include <array>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <charconv>
#include <system_error>

namespace zandor {

namespace {

constexpr std::array<int64_t, 25> kE24{220,  240,  270,  300,  330,  360,  390,  430,  470,
                                       510,  560,  620,  680,  750,  820,  910,  1000, 1100,
                                       1200, 1300, 1500, 1600, 1800, 2000, 2200};

} // namespace

std::optional<double> ParseReading(const std::string& text)
{
    // Leading and trailing blanks are tolerated as the number conversion of
    // most toolkits does; anything else that is not a plain decimal is refused.
    size_t b = text.find_first_not_of(" \t");
    size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos)
        return std::nullopt;
    std::string s = text.substr(b, e - b + 1);
    int separators = 0;
    for (char& c : s) {
        if (c == ',')
            c = '.';
        if (c == '.')
            ++separators;
        else if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    }
    if (separators > 1)
        return std::nullopt;
    // from_chars knows no locale: the dot is the separator whatever the
    // user's; it takes no plus sign, which strtod did.
    const char* first = s.c_str();
    const char* last = first + s.size();
    if (first != last && *first == '+' && (last - first < 2 || first[1] != '-'))
        ++first;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || !std::isfinite(v))
        return std::nullopt;
    return v;
}

ResistorAdvice AdviseResistor(const std::string& text)
{
    ResistorAdvice out;
    const auto reading = ParseReading(text);
    if (!reading) {
        out.messages.push_back("In real number use comma or dot !");
        return out;
    }
    const double divisor = *reading * 10.0;
    if (divisor == 0.0) {
        out.error = "Floating point division by zero";
        return out;
    }
    const double value = 5000.0 / divisor - 470.0;
    // Rounding into a 64-bit integer: a value outside its range cannot be held.
    if (!std::isfinite(value) || value >= 9.2233720368547758e18 || value < -9.2233720368547758e18) {
        out.error = "Invalid floating point operation";
        return out;
    }
    const int64_t r = static_cast<int64_t>(std::nearbyint(value));   // default mode: halves to even
    if (r == 0)
        out.messages.push_back("Error!");
    if (r > 2200) {
        out.messages.push_back("You have probably some errors ! ");
        return out;
    }
    if (r < 200) {
        out.messages.push_back(
            "You must give R10-17 4700 Ohms and disabled Bidirectional mode in menu File\\Disabled Bidi. !! ");
        return out;
    }
    for (int64_t standard : kE24) {
        if (standard >= r) {
            out.messages.push_back("Resistors R10-17 are : " + std::to_string(standard) + " Ohms .");
            break;
        }
    }
    return out;
}

} // namespace zandor
