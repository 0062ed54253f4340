#include "CommandLine.h"

#include "platform/Files.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

namespace d51 {
namespace {

std::string lowerExtension(const std::filesystem::path& path) {
    std::string extension = zandor::Utf8Of(path.extension());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Whether the two names are one file (also through a link, or in another
// case where the system ignores it).
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    const auto normal = [&error](const std::filesystem::path& p) {
        return std::filesystem::weakly_canonical(std::filesystem::absolute(p, error), error);
    };
    const std::filesystem::path na = normal(a);
    if (error) return false;
    const std::filesystem::path nb = normal(b);
    return !error && na == nb;
}

Request usageError(std::string problem) {
    Request request;
    request.problem = std::move(problem);
    return request;
}

}  // namespace

std::string usageText() {
    return "Usage: d51.exe NAME\n"
           "       d51.exe NAME.hex\n"
           "Disassembles the 8051 program in the Intel HEX file NAME.hex and writes\n"
           "the listing NAME.d51 beside it. The listing is source for the as31\n"
           "assembler: saved as NAME.asm it assembles back to the same bytes (runs of\n"
           "FFH that no code reaches are erased flash and are left out).\n"
           "\n"
           "NAME may end in .hex or .ihx (any case); the listing then replaces that\n"
           "extension by .d51. Any other extension is refused (unless NAME.hex\n"
           "exists), so that no file but NAME.d51 is ever written or removed.\n"
           "\n"
           "A control file NAME.ctl beside the HEX file, when present, helps the\n"
           "tracer; one directive a line, addresses in hex, ';' starts a comment:\n"
           "  entry 0100            trace code from 0100H\n"
           "  entry 0200 uart_isr   trace code from 0200H and name it uart_isr\n"
           "  data 0300-03FF        never take 0300H-03FFH for code\n"
           "  label 0040 buffer     name the address 0040H\n"
           "\n"
           "Options:\n"
           "  --help     show this text\n"
           "  --version  show the program version\n"
           "  --failure-file PATH\n"
           "             when no listing is made, also write why to PATH as KEY=VALUE\n"
           "             lines (kind, file, line, column, found, problem), for a\n"
           "             program that runs d51.exe\n";
}

Request parseCommandLine(const std::vector<std::string>& arguments) {
    std::vector<std::string> names;
    std::string failureFile;
    constexpr std::string_view kFailureFile = "--failure-file";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h" || argument == "/?") return Request{Action::Help, {}, {}, {}, {}, {}};
        if (argument == "--version") return Request{Action::Version, {}, {}, {}, {}, {}};
        // --failure-file PATH, or --failure-file=PATH.
        const bool joined = argument.rfind("--failure-file=", 0) == 0;
        if (argument == kFailureFile || joined) {
            if (!joined && i + 1 == arguments.size()) return usageError("--failure-file needs a file name");
            failureFile = joined ? argument.substr(kFailureFile.size() + 1) : arguments[++i];
            if (failureFile.empty()) return usageError("--failure-file needs a file name");
            continue;
        }
        if (argument.size() > 1 && argument[0] == '-') return usageError("unknown option " + argument);
        names.push_back(argument);
    }
    if (names.empty()) return usageError("no file name given");
    if (names.size() > 1) return usageError("only one file name is accepted");
    if (names[0].empty()) return usageError("empty file name");

    const std::filesystem::path given = zandor::PathOf(names[0]);
    if (given.filename().empty() || given.filename() == "." || given.filename() == "..") {
        return usageError(names[0] + " names a directory, not a HEX file");
    }
    Request request;
    request.action = Action::Disassemble;
    const std::string extension = lowerExtension(given);
    std::filesystem::path withHex = given;
    withHex += ".hex";
    std::error_code error;
    if (extension == ".hex" || extension == ".ihx") {
        request.input = given;
    } else if (extension.empty() || std::filesystem::exists(withHex, error)) {
        request.input = withHex;
    } else {
        return usageError(names[0] + " has the extension " + zandor::Utf8Of(given.extension()) +
                          ": give NAME for NAME.hex, or a file ending in .hex or .ihx");
    }
    request.output = request.input;
    request.output.replace_extension(".d51");
    request.control = request.input;
    request.control.replace_extension(".ctl");
    if (!failureFile.empty()) {
        // The record replaces the file it is given: never one of d51's own.
        request.failureFile = zandor::PathOf(failureFile);
        for (const std::filesystem::path* own : {&request.input, &request.control, &request.output}) {
            if (sameFile(request.failureFile, *own)) {
                return usageError("--failure-file " + failureFile + " is " + zandor::Utf8Of(*own) +
                                  ": name another file for the failure record");
            }
        }
    }
    return request;
}

}  // namespace d51
