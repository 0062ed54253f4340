// d51.exe: 8051 disassembler. Reads NAME.hex, traces the code from the
// reset and interrupt vectors and writes the listing NAME.d51.

#include <exception>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "CommandLine.h"
#include "FileIo.h"
#include "IntelHexReader.h"
#include "Listing.h"
#include "Tracer.h"

namespace {

constexpr const char* kVersion = "d51 1.0 (zandor)";

// A listing left over from an earlier image must not pass for the listing
// of a file that could not be disassembled.
void removeStaleListing(const std::filesystem::path& output) {
    std::error_code ignored;
    std::filesystem::remove(output, ignored);
}

int disassemble(const d51::Request& request) {
    try {
        const std::string text = d51::readWholeFile(request.input);
        const d51::Image image = d51::readIntelHex(text);
        const std::vector<std::uint16_t> entries = d51::vectorEntries(image);
        const d51::CodeMap map = d51::trace(image, entries);
        const std::string listing = d51::renderListing(image, map, request.input.filename().string());
        d51::writeWholeFile(request.output, listing);
        return 0;
    } catch (const d51::HexFormatError& error) {
        removeStaleListing(request.output);
        std::cerr << "d51: " << request.input.string() << ": " << error.what() << '\n';
    } catch (const d51::FileError& error) {
        removeStaleListing(request.output);
        std::cerr << "d51: " << error.what() << '\n';
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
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
