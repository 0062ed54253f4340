#pragma once
// The command line of zandor-cli: options, the command and its arguments.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "chip/DevicePart.h"
#include "cli/CliOptionTable.h"
#include "cli/ProductionOptions.h"
#include "image/ImageFormats.h"
#include "chip/TimingProfile.h"

namespace zandor::cli {

struct CliOptions {
    bool help = false;
    bool version = false;

    const DevicePart* chip = nullptr;             // --chip
    std::string port = "auto";                    // --port
    std::string trace;                            // --trace
    const TimingProfile* profile = &kStandardTiming; // --timing
    bool noBidi = false;                          // --no-bidi
    bool stopOnMismatch = false;                  // --stop-on-mismatch
    bool quiet = false;                           // --quiet
    int verbose = 0;                              // -v, repeatable: how much of the set-up to show
    bool noVerify = false;                        // --no-verify: write does not read back
    std::optional<double> mhz;                    // --mhz: the clock, instead of measuring it
    bool exact = false;                           // --exact: every data byte gets its pulse, FF too
    bool json = false;                            // --json: one JSON object on standard output
    bool checkId = false;                         // --check-id: the signature must name --chip
    bool noCheckId = false;                       // --no-check-id, -F: the signature is not read first
    std::optional<ImageFormat> format;            // --format: confirms (or overrides) what the contents hold

    Command command = Command::Probe;
    std::string file;                             // write, read, verify, cwv, disasm
    std::vector<std::uint16_t> entries;           // --entry (disasm): more code entry points
    bool lockBits[3] = {false, false, false};     // lock: bits 1, 2, 3
    ProductionOptions production;                 // production: its options and every --port
};

// Reads the arguments (without the program name) by the option table.
// Options may stand before or after the command; "--" ends the options.
// Returns nullopt, or the failure of the Usage area for anything it cannot
// use (an unknown option, a bad value, a command that does not fit).
// --help and --version need nothing else.
std::optional<Failure> ParseCliOptions(const std::vector<std::string>& args, CliOptions& out);

// "1,2" -> bits 1 and 2. Returns false and says why for anything else than
// a comma-separated list of 1, 2 and 3.
bool ParseLockBits(const std::string& text, bool (&bits)[3], std::string* error);

// Whether the command reads the chip back (it needs a port that can, and
// --no-bidi is refused for it), and its name on the command line.
bool ReadsBack(Command c);
const char* CommandName(Command c);
// The command of that name on the command line; nullopt for none.
std::optional<Command> CommandNamed(std::string_view name);
// Whether the run reads from the chip: the commands that read it back, and
// id, whose signature read is refused when it runs on a port that cannot
// read back (not by the parser).
bool ReadsChip(Command c);

// The format `read` writes its file in: --format, else the extension, else
// Intel HEX (also for '-'). A file that is read takes the format its
// contents hold (ChooseFormat).
ImageFormat FileFormat(const CliOptions& o);

// The --help text; without `window` (a build without the window programs)
// it compares zandor-cli with no window.
std::string CliUsage(bool window = true);

} // namespace zandor::cli
