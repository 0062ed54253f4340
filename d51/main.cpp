// d51.exe: 8051 disassembler. Reads NAME.hex (and NAME.ctl when present),
// traces the code and writes the listing NAME.d51.

#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "CommandLine.h"
#include "Control.h"
#include "FileIo.h"
#include "IntelHexReader.h"
#include "Listing.h"
#include "Tracer.h"
#include "platform/Files.h"
#include "platform/LineEnd.h"

namespace {

constexpr const char* kVersion = "d51 1.1 (zandor)";

// A listing left over from an earlier image must not pass for the listing
// of a file that could not be disassembled. Only a regular file is removed:
// it is the file d51.exe was asked to write.
void removeStaleListing(const std::filesystem::path& output) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(output, ignored))) return;
    std::filesystem::remove(output, ignored);
}

// Reads the input and the control file and makes the listing; any error
// here means there is no listing of this image.
std::string makeListing(const d51::Request& request) {
    const std::string text = d51::readWholeFile(request.input);
    d51::Image image;
    try {
        image = d51::readIntelHex(text);
    } catch (const d51::HexFormatError& error) {
        throw d51::FileError(zandor::Utf8Of(request.input) + ": " + error.what());
    }
    d51::Control control;
    std::string controlName;
    std::error_code error;
    if (std::filesystem::exists(request.control, error)) {
        const std::string controlText = d51::readWholeFile(request.control);
        try {
            control = d51::readControl(controlText);
        } catch (const d51::ControlError& problem) {
            throw d51::FileError(zandor::Utf8Of(request.control) + ": " + problem.what());
        }
        controlName = zandor::Utf8Of(request.control.filename());
    }
    const d51::CodeMap map = d51::analyze(image, control);
    return d51::renderListing(image, map, zandor::Utf8Of(request.input.filename()), controlName);
}

// The listing is made with LF line ends; it is saved with the system's own,
// as its editors expect them.
std::string withSystemLineEnds(const std::string& listing) {
    if (std::string_view(zandor::kLineEnd) == "\n") return listing;
    std::string text;
    text.reserve(listing.size() + listing.size() / 16);
    for (const char c : listing) {
        if (c == '\n')
            text += zandor::kLineEnd;
        else
            text += c;
    }
    return text;
}

int disassemble(const d51::Request& request) {
    std::string listing;
    try {
        listing = makeListing(request);
    } catch (const d51::FileError& error) {
        removeStaleListing(request.output);
        std::cerr << "d51: " << error.what() << '\n';
        return 1;
    }
    try {
        d51::writeWholeFile(request.output, withSystemLineEnds(listing));
    } catch (const d51::FileError& error) {
        std::cerr << "d51: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    zandor::SetUpConsole();
    try {
        const std::vector<std::string> arguments = zandor::ProgramArguments(argc, argv);
        const d51::Request request = d51::parseCommandLine(arguments);
        switch (request.action) {
        case d51::Action::Help:
            std::cout << d51::usageText();
            return 0;
        case d51::Action::Version:
            std::cout << kVersion << '\n';
            return 0;
        case d51::Action::UsageError:
            std::cerr << "d51: " << request.problem << "\n" << d51::usageText();
            return 2;
        case d51::Action::Disassemble:
            return disassemble(request);
        }
    } catch (const std::exception& error) {
        std::cerr << "d51: " << error.what() << '\n';
    }
    return 1;
}
