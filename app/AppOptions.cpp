#include "app/AppOptions.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "backends/PortBackends.h"

namespace zandor {

namespace {

// Qt's own options, as QGuiApplication and QApplication take them.
constexpr std::array<std::string_view, 15> kQtOptionsWithValue{
    "platform", "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "geometry", "qwindowicon",        "icon",          "qwindowtitle", "title",
    "session",  "display",            "name",          "style",   "stylesheet"};
constexpr std::array<std::string_view, 6> kQtFlags{"reverse", "widgetcount", "nograb", "dograb", "sync",
                                                  "qmljsdebugger"};

// "platform" for "-platform", "--platform" or "-platform=offscreen".
std::string_view QtName(std::string_view a)
{
    if (a.size() < 2 || a[0] != '-')
        return {};
    a.remove_prefix(a[1] == '-' ? 2 : 1);
    return a.substr(0, a.find('='));
}

template <size_t N>
bool In(const std::array<std::string_view, N>& names, std::string_view name)
{
    for (auto n : names)
        if (n == name)
            return true;
    return false;
}

// The value of a Qt option with a value, "" when it is not given.
std::string QtOption(const std::vector<std::string>& args, std::string_view name)
{
    for (size_t i = 0; i < args.size(); ++i) {
        if (QtName(args[i]) != name)
            continue;
        const auto eq = args[i].find('=');
        if (eq != std::string::npos)
            return args[i].substr(eq + 1);
        return i + 1 < args.size() ? args[i + 1] : std::string();
    }
    return {};
}

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

} // namespace

std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& args)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view name = QtName(args[i]);
        if (In(kQtFlags, name))
            continue;
        if (In(kQtOptionsWithValue, name)) {
            if (args[i].find('=') == std::string::npos)
                ++i;   // its value
            continue;
        }
        out.push_back(args[i]);
    }
    return out;
}

std::string NoDisplayReason(const std::vector<std::string>& args)
{
    std::string platform = QtOption(args, "platform");
    if (platform.empty())
        platform = Env("QT_QPA_PLATFORM");
    const std::string x = QtOption(args, "display").empty() ? Env("DISPLAY") : QtOption(args, "display");
    const std::string wayland = Env("WAYLAND_DISPLAY");
    // "xcb", "wayland;xcb": the first one that can start is taken.
    if (platform.empty())
        platform = "xcb;wayland";
    bool needsDisplay = true;
    size_t start = 0;
    while (start <= platform.size()) {
        const size_t end = platform.find(';', start);
        const std::string one = platform.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string kind = one.substr(0, one.find(':'));
        if (kind == "xcb") {
            if (!x.empty())
                return "";
        } else if (kind == "wayland" || kind.rfind("wayland-", 0) == 0) {
            if (!wayland.empty())
                return "";
        } else if (!kind.empty()) {
            needsDisplay = false;   // offscreen, vnc, eglfs, linuxfb...: Qt decides
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (!needsDisplay)
        return "";
    return "no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

std::string NoDisplayLine(const std::string& program, const std::string& reason)
{
    return program + ": " + reason + "; zandor-cli works without one";
}

std::optional<Failure> ParseAppOptions(const std::vector<std::string>& args, AppOptions& out)
{
    std::optional<Failure> refused;
    auto refuse = [&](FailureKind kind, const std::string& option, const std::string& found) {
        Failure f;
        f.kind = kind;
        f.option = option;
        f.found = found;
        refused = f;
        return false;
    };
    bool optionsEnd = false;
    auto takeFile = [&](const std::string& name) {
        if (name.empty())
            return refuse(FailureKind::WindowEmptyFileName, "", "");
        if (!out.file.empty()) {
            refuse(FailureKind::WindowSecondFile, "", name);
            refused->path = out.file;
            return false;
        }
        out.file = name;
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A file: anything that does not begin with '-', and everything
        // after "--".
        if (optionsEnd || a.empty() || a[0] != '-') {
            if (!takeFile(a))
                return refused;
            continue;
        }
        if (a == "--") {
            optionsEnd = true;
            continue;
        }
        auto value = [&](std::string& into) {
            const auto eq = a.find('=');
            if (eq != std::string::npos) {
                into = a.substr(eq + 1);
                return true;
            }
            if (i + 1 >= args.size())
                return refuse(FailureKind::WindowOptionNeedsValue, a, "");
            into = args[++i];
            return true;
        };
        const std::string name = a.substr(0, a.find('='));
        if (name == "--port") {
            if (!value(out.port))
                return refused;
        } else if (name == "--trace") {
            if (!value(out.trace))
                return refused;
        } else if (name == "--vcd") {
            if (!value(out.vcd))
                return refused;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else {
            refuse(FailureKind::WindowUnknownOption, "", a);
            return refused;
        }
    }
    return std::nullopt;
}

std::string AppUsage(const std::string& program)
{
    return "Usage: " + program + " [OPTIONS] [FILE]\n"
           "Programmer for AT89C51, AT89C1051, AT89C2051 and AT89C4051 flash microcontrollers.\n"
           "FILE, an Intel HEX file, is opened at start as File > Open opens it.\n\n"
           + PortHelp("when none can be opened, the window says why and runs on the simulated board") +
           "  --trace FILE   write every port access and wait to FILE, one a line\n"
           "  --vcd FILE     simulated board: value-change dump of the port lines\n"
           "  --help         this text\n"
           "  --version      the version\n";
}

} // namespace zandor
