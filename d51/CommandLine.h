#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace d51 {

enum class Action { Disassemble, Help, Version, UsageError };

struct Request {
    Action action = Action::UsageError;
    std::filesystem::path input;   // NAME.hex
    std::filesystem::path output;  // NAME.d51
    std::string problem;           // for UsageError
};

// Understands "NAME", "NAME.hex" (any case of the extension), "--help" and
// "--version". A NAME with another extension is used as given when no
// NAME.hex exists, so that e.g. sdcc's .ihx files work too.
Request parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();

}  // namespace d51
