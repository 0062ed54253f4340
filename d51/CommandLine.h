#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace d51 {

enum class Action { Disassemble, Help, Version, UsageError };

struct Request {
    Action action = Action::UsageError;
    std::filesystem::path input;    // NAME.hex
    std::filesystem::path output;   // NAME.d51
    std::filesystem::path control;  // NAME.ctl, read when it exists
    std::filesystem::path failureFile;  // --failure-file: where to write why there is no listing ("" none)
    std::string problem;            // for UsageError
};

// Understands "NAME" (reads NAME.hex), "NAME.hex" or "NAME.ihx" (any case
// of the extension), "--help", "--version" and "--failure-file PATH" (also
// "--failure-file=PATH"; for a program that runs d51.exe, see
// FailureRecord.h). Any other extension is
// refused unless NAME.hex exists, so that "d51.exe prog.d51" can never
// take the listing for its input.
Request parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();

}  // namespace d51
