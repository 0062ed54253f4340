#include "cli/CliOptions.h"

#include "backends/PortBackends.h"

#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <cstdlib>

namespace zandor::cli {

namespace {

struct CommandInfo {
    Command command;
    const char* name;
    bool takesFile;   // one argument: FILE (or BITS for lock)
    bool needsChip;
    bool readsBack;
};

constexpr std::array<CommandInfo, 12> kCommands{{
    {Command::Probe, "probe", false, false, false},
    {Command::Erase, "erase", false, true, false},
    {Command::Write, "write", true, true, false},
    {Command::Read, "read", true, true, true},
    {Command::Verify, "verify", true, true, true},
    {Command::Blank, "blank", false, true, true},
    {Command::Lock, "lock", true, true, false},
    {Command::Cwv, "cwv", true, true, false},   // verifies only when the port reads back
    {Command::Disasm, "disasm", true, false, false},
    {Command::Id, "id", false, true, false},
    {Command::Update, "update", true, true, true},
    {Command::Production, "production", true, true, true},
}};

const CommandInfo& Info(Command c)
{
    for (const auto& i : kCommands)
        if (i.command == c)
            return i;
    return kCommands[0];
}

bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// A failure of the command line: the words are the parser's (detail).
Failure CommandLineFailure(const std::string& detail, const std::string& found = "")
{
    Failure f;
    f.kind = FailureKind::BadCommandLine;
    f.found = found;
    f.detail = detail;
    return f;
}

// A failure of one option, worded from its fields (words/UsageWords.cpp).
Failure OptionFailure(FailureKind kind, const std::string& option, const std::string& found = "")
{
    Failure f;
    f.kind = kind;
    f.option = option;
    f.found = found;
    return f;
}

// Decimal digits with at most one point: 2394.9, 12, 0.5.
bool ParseMhz(const std::string& text, double* out)
{
    if (text.empty() || text == ".")
        return false;
    bool point = false;
    for (char c : text) {
        if (c == '.' && !point)
            point = true;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 1.0 || v > 1.0e6)
        return false;
    *out = v;
    return true;
}

// A code address in hex: 0100, 0100h, 0x0100 (any case), at most FFFF.
bool ParseCodeAddress(std::string text, std::uint16_t* out)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.erase(0, 2);
    else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H'))
        text.pop_back();
    if (text.empty() || text.size() > 6)
        return false;
    unsigned long value = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 16 + static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(c))
                                                            ? c - '0'
                                                            : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    if (value > 0xFFFF)
        return false;
    *out = static_cast<std::uint16_t>(value);
    return true;
}

bool ApplyValue(const CliOption& opt, const std::string& value, CliOptions& out, std::string* error)
{
    if (IsProductionOption(opt.id))
        return ApplyProductionValue(opt.id, value, out.production, error);
    switch (opt.id) {
    case Opt::Chip:
        out.chip = FindDevicePart(value);
        if (!out.chip)
            return Fail(error, "unknown chip '" + value + "' (known: " + ChipTypeNames() + ")");
        break;
    case Opt::Port:
        if (value.empty())
            return Fail(error, "--port needs a port: auto, a port name such as parport0, or sim[:KEY=VALUE,...]");
        out.port = value;
        out.production.ports.push_back(value);
        break;
    case Opt::Trace:
        if (value.empty())
            return Fail(error, "--trace needs a file name");
        out.trace = value;
        break;
    case Opt::Timing:
        if (value == "standard")
            out.profile = &kStandardTiming;
        else if (value == "short")
            out.profile = &kShortTiming;
        else
            return Fail(error, "--timing is standard or short, not '" + value + "'");
        break;
    case Opt::Entry: {
        std::uint16_t address = 0;
        if (!ParseCodeAddress(value, &address))
            return Fail(error, "--entry needs a code address in hex from 0000 to FFFF, not '" + value + "'");
        out.entries.push_back(address);
        break;
    }
    case Opt::Format:
        out.format = FormatOfChoice(value);
        if (!out.format)
            return Fail(error, "--format is ihex, srec or bin, not '" + value + "'");
        break;
    case Opt::Mhz: {
        double mhz = 0;
        if (!ParseMhz(value, &mhz))
            return Fail(error, "--mhz needs a clock in MHz between 1 and 1000000, not '" + value + "'");
        out.mhz = mhz;
        break;
    }
    case Opt::NoVerify: out.noVerify = true; break;
    case Opt::Exact: out.exact = true; break;
    case Opt::CheckId: out.checkId = true; break;
    case Opt::NoCheckId: out.noCheckId = true; break;
    case Opt::Json: out.json = true; break;
    case Opt::NoBidi: out.noBidi = true; break;
    case Opt::StopOnMismatch: out.stopOnMismatch = true; break;
    case Opt::Quiet: out.quiet = true; break;
    case Opt::Verbose: ++out.verbose; break;
    case Opt::Help: out.help = true; break;
    case Opt::Version: out.version = true; break;
    default: break;
    }
    return true;
}

// What the options and the command say together.
std::optional<Failure> CheckCombination(CliOptions& out, const std::vector<const CliOption*>& given,
                                        const std::vector<std::string>& words)
{
    if (words.empty())
        return CommandLineFailure("no command given");
    const std::optional<Command> named = CommandNamed(words[0]);
    if (!named)
        return CommandLineFailure("unknown command '" + words[0] + "'", words[0]);
    const CommandInfo* info = &Info(*named);
    out.command = info->command;
    for (const CliOption* o : given)
        if ((o->commands & Bit(info->command)) == 0)
            return CommandLineFailure(std::string(o->name) + " is for " + o->forText);
    const size_t wanted = info->takesFile ? 2 : 1;
    if (words.size() < wanted)
        return CommandLineFailure(std::string(info->name) + " needs " + (info->command == Command::Lock ? "the lock bits, e.g. 1,2" : "a file"));
    if (words.size() > wanted)
        return CommandLineFailure(std::string(info->name) + ": unexpected argument '" + words[wanted] + "'", words[wanted]);
    if (info->needsChip && !out.chip)
        return CommandLineFailure(std::string(info->name) + " needs --chip NAME (" + ChipTypeNames() + ")");
    if (info->readsBack && out.noBidi)
        return CommandLineFailure(std::string(info->name) + " reads the chip back, which --no-bidi switches off");
    if (info->command == Command::Lock) {
        if (std::string why; !ParseLockBits(words[1], out.lockBits, &why))
            return CommandLineFailure(why, words[1]);
        if (out.lockBits[2] && !out.chip->hasLockBit3)
            return CommandLineFailure(std::string(out.chip->name) + " has lock bits 1 and 2 only");
    } else if (info->takesFile) {
        if (words[1].empty())
            return CommandLineFailure(std::string(info->name) + ": empty file name");
        if (words[1] == "-" && info->command != Command::Read && info->command != Command::Write &&
            info->command != Command::Verify && info->command != Command::Cwv && info->command != Command::Update)
            return CommandLineFailure(std::string(info->name) + ": '-' (standard input) is for write, verify, cwv and update");
        out.file = words[1];
    }
    if (out.json && info->command == Command::Read && out.file == "-")
        return CommandLineFailure("--json and 'read -' both want standard output");
    if (out.quiet && out.verbose > 0)
        return CommandLineFailure("--quiet and --verbose contradict each other");
    if (out.checkId && out.noCheckId)
        return CommandLineFailure("--check-id and --no-check-id contradict each other");
    if (std::string e = ProductionCombinationError(out.production, out.chip ? *out.chip : *FindDevicePart("AT89C2051"),
                                                   info->command == Command::Production);
        !e.empty())
        return CommandLineFailure(e);
    return std::nullopt;
}

} // namespace

bool ReadsBack(Command c) { return Info(c).readsBack; }
bool ReadsChip(Command c) { return ReadsBack(c) || c == Command::Id; }
const char* CommandName(Command c) { return Info(c).name; }

std::optional<Command> CommandNamed(std::string_view name)
{
    for (const auto& i : kCommands)
        if (name == i.name)
            return i.command;
    return std::nullopt;
}

ImageFormat FileFormat(const CliOptions& o)
{
    if (o.format)
        return *o.format;
    if (o.file == "-")
        return ImageFormat::IntelHex;
    return FormatOfFileName(o.file).value_or(ImageFormat::IntelHex);
}

bool ParseLockBits(const std::string& text, bool (&bits)[3], std::string* error)
{
    bool b[3] = {false, false, false};
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item != "1" && item != "2" && item != "3")
            return Fail(error, "lock bits are a list of 1, 2 and 3 such as 1,2; '" + text + "' is not");
        if (b[item[0] - '1'])
            return Fail(error, "lock bit " + item + " is given twice in '" + text + "'");
        b[item[0] - '1'] = true;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    for (int i = 0; i < 3; ++i)
        bits[i] = b[i];
    return true;
}

std::optional<Failure> ParseCliOptions(const std::vector<std::string>& args, CliOptions& out)
{
    std::vector<std::string> words;
    std::vector<const CliOption*> given;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!optionsEnded && a == "/?") {
            // What a Windows user types for help first.
            out.help = true;
            continue;
        }
        if (optionsEnded || a == "-" || a.size() < 2 || a[0] != '-') {
            words.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const CliOption* opt = nullptr;
        std::string shown;                 // as the error names it
        std::optional<std::string> value;  // given in the same word
        size_t count = 1;
        if (a[1] != '-') {
            // A short name, as avrdude has them: -p and -P with the value in
            // the word or after it ("-pAT89C2051", "-p AT89C2051"); -v
            // repeated in one word ("-vv").
            opt = FindShortCliOption(a[1]);
            shown = a.substr(0, 2);
            if (opt && opt->value && a.size() > 2)
                value = a.substr(2);
            else if (opt && !opt->value && a.size() > 2) {
                if (!opt->repeatable || a.find_first_not_of(a[1], 1) != std::string::npos)
                    opt = nullptr;
                else
                    count = a.size() - 1;
            }
        } else {
            const size_t eq = a.find('=');
            shown = a.substr(0, eq);
            opt = FindCliOption(shown);
            if (eq != std::string::npos) {
                if (opt && !opt->value)
                    return OptionFailure(FailureKind::OptionTakesNoValue, shown);
                value = a.substr(eq + 1);
            }
        }
        if (!opt)
            return OptionFailure(FailureKind::UnknownOption, "", a);
        bool seen = false;
        for (const CliOption* g : given)
            seen = seen || g == opt;
        if (seen && !opt->repeatable)
            return OptionFailure(FailureKind::OptionRepeated, opt->name);
        if (!seen)
            given.push_back(opt);
        if (opt->value && !value) {
            if (i + 1 >= args.size())
                return OptionFailure(FailureKind::OptionNeedsValue, shown);
            value = args[++i];
        }
        for (size_t n = 0; n < count; ++n)
            if (std::string why; !ApplyValue(*opt, value.value_or(""), out, &why)) {
                Failure f = OptionFailure(FailureKind::BadOptionValue, opt->name, value.value_or(""));
                f.detail = why;
                return f;
            }
    }
    if (out.help || out.version)
        return std::nullopt;
    return CheckCombination(out, given, words);
}

std::string CliUsage(bool window)
{
    return "Usage: zandor-cli [OPTIONS] COMMAND [ARGS]\n"
           "Erases, programs, reads, verifies and locks AT89C51, AT89C1051, AT89C2051 and\n"
           "AT89C4051 flash microcontrollers on the programming board at the parallel port.\n"
           "\n"
           "Commands:\n"
           + std::string(window ? "  probe          probe the port as the window does at start; print the value\n"
                                  "                 read back and the mode (bidirectional or output-only)\n"
                                : "  probe          probe the port; print the value read back and the mode\n"
                                  "                 (bidirectional or output-only)\n") +
           "  id             read the chip's signature bytes and name the type they belong\n"
           "                 to (--chip tells the family: 20-pin or 40-pin; another type\n"
           "                 than --chip ends with status 1)\n"
           "  erase          erase the chip\n"
           "  write FILE     program FILE and read it back (erase first: programming only\n"
           "                 clears bits; a chip that was not erased is named as such)\n"
           "  read FILE      read the whole chip into FILE ('-': standard output)\n"
           "  verify FILE    compare the chip with FILE; one line per differing byte (the\n"
           "                 first 10 and a count of the rest; -v lists them all)\n"
           "  blank          check that every byte of the chip reads FF\n"
           "  lock BITS      program lock bits, e.g. 1,2 (bit 3 on AT89C51 types only)\n"
           "  cwv FILE       Clear-Write-Verify: erase, write and (unless the port is\n"
           "                 output-only) verify\n"
           "  update FILE    read the chip first: nothing when it holds FILE already; only\n"
           "                 the differing bytes, without an erase, when FILE only clears\n"
           "                 bits; else erase, write and verify. Says which it did\n"
           "  disasm FILE    print the 8051 listing of the Intel HEX FILE, made by d51.exe\n"
           "  production FILE\n"
           "                 chip after chip: check the signature, erase, write, verify, a\n"
           "                 serial number and lock bits if asked, one log line each;\n"
           "                 --port once for each board, all boards at once\n"
           "\n"
           "FILE is Intel HEX, Motorola S-records or raw binary from address 0, by what it\n"
           "holds; its extension (.hex, .ihx; .s19, .s28, .s37, .srec, .mot; .bin) or\n"
           "--format must agree, or it is refused before the port is touched. '-' is\n"
           "standard input for write, verify, cwv and update.\n"
           "\n"
           "Options:\n" +
           OptionHelp(PortHelp("when none can be opened, zandor-cli stops with status 2",
                               "without chip= its socket holds the --chip type"),
                      window) +
           "-v, --entry and (for production) --port may be given more than once, every\n"
           "other option once only.\n"
           "\n"
           "Messages go to standard output (to standard error while read prints the image);\n"
           "errors, -v and the progress bar go to standard error. A run that stops early\n"
           "says what the chip holds.\n"
           "Exit status: 0 success; 1 the verification found differences (also after\n"
           "write), the chip is not blank, id found another type than --chip, or a chip\n"
           "of a production run failed; 2 usage, file or port error, a signature that\n"
           "does not name --chip (read before every chip command unless -F; id: one that\n"
           "names no type), a board without pull-ups for a command that reads back, a run\n"
           "that stopped early; 141 standard output's reader has gone (| head -1): the\n"
           "run ends quietly.\n"
           "\n"
           "Example: zandor-cli -p AT89C2051 cwv firmware.hex\n";
}

} // namespace zandor::cli
