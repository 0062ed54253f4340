#pragma once
#include <string>
#include <vector>

namespace zandor {

struct AppOptions {
    std::string port = "auto";
    std::string trace;
    std::string vcd;
    bool help = false;
    bool version = false;
};

// Returns false and sets *error for an unknown option or a missing value.
bool ParseAppOptions(const std::vector<std::string>& args, AppOptions& out, std::string* error);
std::string AppUsage(const std::string& program);

} // namespace zandor
