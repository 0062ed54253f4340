// d51.exe: 8051 disassembler. Reads NAME.hex (and NAME.ctl when present),
// traces the code and writes the listing NAME.d51.

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <system_error>
#include <vector>

#include "CommandLine.h"
#include "Control.h"
#include "FailureRecord.h"
#include "FileIo.h"
#include "IntelHexReader.h"
#include "Listing.h"
#include "Tracer.h"
#include "platform/Files.h"
#include "platform/LineEnd.h"

namespace {

constexpr const char* kVersion = "d51 1.1 (zandor)";

// A listing left over from an earlier image must not pass for the listing
// of a file that could not be disassembled (nor an old failure record for
// this run's). Only a regular file is removed: it is the file d51.exe was
// asked to write.
void removeStaleListing(const std::filesystem::path& output) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(output, ignored))) return;
    std::filesystem::remove(output, ignored);
}

// Why there is no listing of this image: d51's message and the same facts
// as fields (FailureRecord.h).
struct NoListing : std::runtime_error {
    NoListing(const std::string& message, d51::FailureRecord record)
        : std::runtime_error(message), record(std::move(record)) {}
    d51::FailureRecord record;
};

const char* faultName(d51::FileFault fault) {
    switch (fault) {
    case d51::FileFault::CannotOpen: return "cannot-open";
    case d51::FileFault::CannotRead: return "cannot-read";
    case d51::FileFault::TooLarge: return "too-large";
    case d51::FileFault::CannotWrite: return "cannot-write";
    }
    return "other";
}

NoListing noListing(const d51::FileError& error, const char* file) {
    d51::FailureRecord record;
    record.kind = faultName(error.fault);
    record.file = file;
    record.problem = error.reason;
    return NoListing(error.what(), record);
}

// Reads a file of the image: "hex" or "control", as the record names it.
std::string readFile(const std::filesystem::path& path, const char* file) {
    try {
        return d51::readWholeFile(path);
    } catch (const d51::FileError& error) {
        throw noListing(error, file);
    }
}

// Reads the input and the control file and makes the listing; throws
// NoListing for any error here: there is no listing of this image.
std::string makeListing(const d51::Request& request) {
    const std::string text = readFile(request.input, "hex");
    d51::Image image;
    try {
        image = d51::readIntelHex(text);
    } catch (const d51::HexFormatError& error) {
        d51::FailureRecord record{error.line == 0 ? "hex-file" : "hex-line", "hex", error.line, error.column, error.found,
                                  error.problem};
        throw NoListing(zandor::Utf8Of(request.input) + ": " + error.what(), record);
    }
    d51::Control control;
    std::string controlName;
    std::error_code error;
    if (std::filesystem::exists(request.control, error)) {
        const std::string controlText = readFile(request.control, "control");
        try {
            control = d51::readControl(controlText);
        } catch (const d51::ControlError& problem) {
            d51::FailureRecord record{"control-line", "control", problem.line, 0, {}, problem.problem};
            throw NoListing(zandor::Utf8Of(request.control) + ": " + problem.what(), record);
        }
        controlName = zandor::Utf8Of(request.control.filename());
    }
    const d51::CodeMap map = d51::analyze(image, control);
    return d51::renderListing(image, map, zandor::Utf8Of(request.input.filename()), controlName);
}

// Says why there is no listing, and writes the record when asked for one.
int refuse(const d51::Request& request, const NoListing& why) {
    std::cerr << "d51: " << why.what() << '\n';
    if (!request.failureFile.empty()) d51::writeRecord(request.failureFile, why.record);
    return 1;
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
    // A record left from an earlier run must not pass for this one's.
    if (!request.failureFile.empty()) removeStaleListing(request.failureFile);
    std::string listing;
    try {
        listing = makeListing(request);
    } catch (const NoListing& why) {
        removeStaleListing(request.output);
        return refuse(request, why);
    }
    try {
        d51::writeWholeFile(request.output, withSystemLineEnds(listing));
    } catch (const d51::FileError& error) {
        return refuse(request, noListing(error, "listing"));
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
            try {
                return disassemble(request);
            } catch (const std::exception& error) {
                return refuse(request, NoListing(error.what(), d51::FailureRecord{"other", {}, 0, 0, {}, error.what()}));
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "d51: " << error.what() << '\n';
    }
    return 1;
}
