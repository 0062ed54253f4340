#pragma once
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"

namespace zandor {

struct AppOptions {
    std::string port = "auto";
    std::string trace;
    std::string vcd;
    std::string file;   // an Intel HEX file to open at start, as File > Open does
    bool help = false;
    bool version = false;
};

// Returns nullopt, or the failure for an unknown option, a missing value, an
// empty file name or a second file (worded by words/UsageWords.cpp).
std::optional<Failure> ParseAppOptions(const std::vector<std::string>& args, AppOptions& out);
std::string AppUsage(const std::string& program);

// The arguments without Qt's own options (-platform NAME, -style NAME,
// -reverse, ...; with one dash or two), which the Qt application takes:
// the program's options are parsed before there is one.
std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& args);

// Why the window cannot be shown: "" when a display (or a platform that
// needs none, such as offscreen) is there to show it on. Looks at the
// -platform and -display options and at QT_QPA_PLATFORM, DISPLAY and
// WAYLAND_DISPLAY, as Qt does when it picks its platform.
std::string NoDisplayReason(const std::vector<std::string>& args);

// The one line for a window that cannot be shown, e.g.
// "zandor: no display to show the window on (DISPLAY is not set); zandor-cli works without one".
std::string NoDisplayLine(const std::string& program, const std::string& reason);

} // namespace zandor
