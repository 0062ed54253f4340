#include "CommandLine.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace d51 {
namespace {

bool hasHexExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".hex";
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
           "assembler: saved as NAME.asm it assembles back to the same bytes.\n"
           "\n"
           "Options:\n"
           "  --help     show this text\n"
           "  --version  show the program version\n";
}

Request parseCommandLine(const std::vector<std::string>& arguments) {
    std::vector<std::string> names;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h" || argument == "/?") return Request{Action::Help, {}, {}, {}};
        if (argument == "--version") return Request{Action::Version, {}, {}, {}};
        if (argument.size() > 1 && argument[0] == '-') return usageError("unknown option " + argument);
        names.push_back(argument);
    }
    if (names.empty()) return usageError("no file name given");
    if (names.size() > 1) return usageError("only one file name is accepted");
    if (names[0].empty()) return usageError("empty file name");

    const std::filesystem::path given(names[0]);
    Request request;
    request.action = Action::Disassemble;
    if (hasHexExtension(given)) {
        request.input = given;
    } else {
        request.input = given;
        request.input += ".hex";
        std::error_code error;
        if (!std::filesystem::exists(request.input, error) && given.has_extension() &&
            std::filesystem::is_regular_file(given, error)) {
            request.input = given;
        }
    }
    request.output = request.input;
    request.output.replace_extension(".d51");
    return request;
}

}  // namespace d51
