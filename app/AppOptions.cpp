#include "app/AppOptions.h"

#include "sim/PortBackends.h"

namespace zandor {

bool ParseAppOptions(const std::vector<std::string>& args, AppOptions& out, std::string* error)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            const auto eq = a.find('=');
            if (eq != std::string::npos) {
                into = a.substr(eq + 1);
                return true;
            }
            if (i + 1 >= args.size()) {
                *error = "option " + a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        const std::string name = a.substr(0, a.find('='));
        if (name == "--port") {
            if (!value(out.port))
                return false;
        } else if (name == "--trace") {
            if (!value(out.trace))
                return false;
        } else if (name == "--vcd") {
            if (!value(out.vcd))
                return false;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else {
            *error = "unknown option: " + a;
            return false;
        }
    }
    return true;
}

std::string AppUsage(const std::string& program)
{
    return "Usage: " + program + " [OPTIONS]\n"
           "Programmer for AT89C51, AT89C1051, AT89C2051 and AT89C4051 flash microcontrollers.\n\n"
           + PortHelp("when none can be opened, the window says why and runs on the simulated board") +
           "  --trace FILE   write every port access and wait to FILE, one a line\n"
           "  --vcd FILE     simulated board: value-change dump of the port lines\n"
           "  --help         this text\n"
           "  --version      the version\n";
}

} // namespace zandor
