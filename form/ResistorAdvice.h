#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zandor {

// Turns the current the user measured on a released data line (mA) into the
// resistor value the board needs on its data lines.
//
// r = round-half-even(5000 / (I x 10) - 470); r above 2200 means a wrong
// reading, r below 200 means the port cannot read back through such low
// resistors; otherwise the next E24 value from 220 to 2200 is shown.
struct ResistorAdvice {
    std::vector<std::string> messages;   // shown one after the other
    std::string error;                   // an arithmetic error for the error box ("" when none)
};

// Both a comma and a dot are taken as the decimal separator.
std::optional<double> ParseReading(const std::string& text);
ResistorAdvice AdviseResistor(const std::string& text);

inline constexpr const char* kTestCaption = "Test";
inline constexpr const char* kTestPrompt = "Now measure current and write value to the line in mA!";

} // namespace zandor
