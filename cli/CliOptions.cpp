#include "cli/CliOptions.h"

#include "backends/PortBackends.h"

#include <array>
#include <cctype>
#include <cmath>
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

constexpr std::array<CommandInfo, 11> kCommands{{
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
}};

const CommandInfo& Info(Command c)
{
    for (const auto& i : kCommands)
        if (i.command == c)
            return i;
    return kCommands[0];
}

std::string Lower(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string ChipNames()
{
    std::string s;
    for (const auto& p : kDeviceParts)
        s += (s.empty() ? "" : ", ") + std::string(p.name);
    return s;
}

bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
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

// Options that take a value: "--name VALUE" or "--name=VALUE".
bool TakesValue(const std::string& name)
{
    return name == "--chip" || name == "--port" || name == "--trace" || name == "--timing" || name == "--mhz" ||
           name == "--entry" || name == "--format";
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

bool ApplyValue(const std::string& name, const std::string& value, CliOptions& out, std::string* error)
{
    if (name == "--chip") {
        out.chip = FindChipByName(value);
        if (!out.chip)
            return Fail(error, "unknown chip '" + value + "' (known: " + ChipNames() + ")");
    } else if (name == "--port") {
        if (value.empty())
            return Fail(error, "--port needs a port: auto, a port name such as parport0, or sim[:KEY=VALUE,...]");
        out.port = value;
    } else if (name == "--trace") {
        if (value.empty())
            return Fail(error, "--trace needs a file name");
        out.trace = value;
    } else if (name == "--timing") {
        if (value == "standard")
            out.profile = &kStandardTiming;
        else if (value == "short")
            out.profile = &kShortTiming;
        else
            return Fail(error, "--timing is standard or short, not '" + value + "'");
    } else if (name == "--entry") {
        std::uint16_t address = 0;
        if (!ParseCodeAddress(value, &address))
            return Fail(error, "--entry needs a code address in hex from 0000 to FFFF, not '" + value + "'");
        out.entries.push_back(address);
    } else if (name == "--format") {
        out.format = FormatOfChoice(value);
        if (!out.format)
            return Fail(error, "--format is ihex, srec or bin, not '" + value + "'");
    } else if (name == "--mhz") {
        double mhz = 0;
        if (!ParseMhz(value, &mhz))
            return Fail(error, "--mhz needs a clock in MHz between 1 and 1000000, not '" + value + "'");
        out.mhz = mhz;
    }
    return true;
}

// What the options and the command say together.
bool CheckCombination(CliOptions& out, const std::vector<std::string>& words, std::string* error)
{
    if (words.empty())
        return Fail(error, "no command given");
    const CommandInfo* info = nullptr;
    for (const auto& i : kCommands)
        if (words[0] == i.name)
            info = &i;
    if (!info)
        return Fail(error, "unknown command '" + words[0] + "'");
    out.command = info->command;
    if (!out.entries.empty() && info->command != Command::Disasm)
        return Fail(error, "--entry is for disasm only");
    const size_t wanted = info->takesFile ? 2 : 1;
    if (words.size() < wanted)
        return Fail(error, std::string(info->name) + " needs " + (info->command == Command::Lock ? "the lock bits, e.g. 1,2" : "a file"));
    if (words.size() > wanted)
        return Fail(error, std::string(info->name) + ": unexpected argument '" + words[wanted] + "'");
    if (info->needsChip && !out.chip)
        return Fail(error, std::string(info->name) + " needs --chip NAME (" + ChipNames() + ")");
    if (info->readsBack && out.noBidi)
        return Fail(error, std::string(info->name) + " reads the chip back, which --no-bidi switches off");
    if (info->command == Command::Lock) {
        if (!ParseLockBits(words[1], out.lockBits, error))
            return false;
        if (out.lockBits[2] && !out.chip->hasLockBit3)
            return Fail(error, std::string(out.chip->name) + " has lock bits 1 and 2 only");
    } else if (info->takesFile) {
        if (words[1].empty())
            return Fail(error, std::string(info->name) + ": empty file name");
        if (words[1] == "-" && info->command != Command::Read && info->command != Command::Write &&
            info->command != Command::Verify && info->command != Command::Cwv && info->command != Command::Update)
            return Fail(error, std::string(info->name) + ": '-' (standard input) is for write, verify, cwv and update");
        out.file = words[1];
    }
    if (out.format && (!info->takesFile || info->command == Command::Lock || info->command == Command::Disasm))
        return Fail(error, "--format is for write, verify, cwv, update and read");
    if (out.json && info->command == Command::Read && out.file == "-")
        return Fail(error, "--json and 'read -' both want standard output");
    if (out.json && info->command == Command::Disasm)
        return Fail(error, "--json is for the chip commands");
    return true;
}

} // namespace

const DevicePart* FindChipByName(const std::string& name)
{
    for (const auto& p : kDeviceParts)
        if (Lower(std::string(p.name)) == Lower(name))
            return &p;
    return nullptr;
}

bool ReadsBack(Command c) { return Info(c).readsBack; }
const char* CommandName(Command c) { return Info(c).name; }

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

bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& out, std::string* error)
{
    std::vector<std::string> words;
    std::vector<std::string> seen;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a == "-" || a.size() < 2 || a[0] != '-') {
            words.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t eq = a.find('=');
        std::string name = a.substr(0, eq);
        // avrdude's habit: -p for the part, -P for the port ("-pAT89C2051" too).
        std::string shortValue;
        bool shortForm = false;
        if (a.size() >= 2 && a[1] != '-' && (a[1] == 'p' || a[1] == 'P')) {
            name = a[1] == 'p' ? "--chip" : "--port";
            shortForm = true;
            if (a.size() > 2)
                shortValue = a.substr(2);
        }
        if ((name != "--entry" && TakesValue(name)) || name == "--exact" || name == "--json" || name == "--check-id" ||
            name == "--no-bidi" || name == "--stop-on-mismatch" || name == "--quiet" || name == "-q") {
            const std::string key = name == "-q" ? "--quiet" : name;
            for (const auto& s : seen)
                if (s == key)
                    return Fail(error, "option " + key + " is given more than once");
            seen.push_back(key);
        }
        if (shortForm) {
            std::string value = shortValue;
            if (value.empty()) {
                if (i + 1 >= args.size())
                    return Fail(error, "option " + a.substr(0, 2) + " needs a value");
                value = args[++i];
            }
            if (!ApplyValue(name, value, out, error))
                return false;
            continue;
        }
        if (TakesValue(name)) {
            std::string value;
            if (eq != std::string::npos) {
                value = a.substr(eq + 1);
            } else {
                if (i + 1 >= args.size())
                    return Fail(error, "option " + name + " needs a value");
                value = args[++i];
            }
            if (!ApplyValue(name, value, out, error))
                return false;
            continue;
        }
        if (eq != std::string::npos)
            return Fail(error, "option " + name + " takes no value");
        if (a == "--help" || a == "-h")
            out.help = true;
        else if (a == "--version")
            out.version = true;
        else if (a == "--no-bidi")
            out.noBidi = true;
        else if (a == "--stop-on-mismatch")
            out.stopOnMismatch = true;
        else if (a == "--quiet" || a == "-q")
            out.quiet = true;
        else if (a == "--exact")
            out.exact = true;
        else if (a == "--json")
            out.json = true;
        else if (a == "--check-id")
            out.checkId = true;
        else
            return Fail(error, "unknown option " + a);
    }
    if (out.help || out.version)
        return true;
    return CheckCombination(out, words, error);
}

std::string CliUsage()
{
    return "Usage: zandor-cli [OPTIONS] COMMAND [ARGS]\n"
           "Erases, programs, reads, verifies and locks AT89C51, AT89C1051, AT89C2051 and\n"
           "AT89C4051 flash microcontrollers on the programming board at the parallel port.\n"
           "\n"
           "Commands:\n"
           "  probe          probe the port as the window does at start; print the value\n"
           "                 read back and the mode (bidirectional or output-only)\n"
           "  id             read the chip's signature bytes and name the type they belong\n"
           "                 to (--chip tells the family: 20-pin or 40-pin)\n"
           "  erase          erase the chip\n"
           "  write FILE     program FILE (erase first: programming only clears bits)\n"
           "  read FILE      read the whole chip into FILE ('-': standard output)\n"
           "  verify FILE    compare the chip with FILE; one line per differing byte\n"
           "  blank          check that every byte of the chip reads FF\n"
           "  lock BITS      program lock bits, e.g. 1,2 (bit 3 on AT89C51 types only)\n"
           "  cwv FILE       Clear-Write-Verify: erase, write and (unless the port is\n"
           "                 output-only) verify\n"
           "  update FILE    read the chip first: nothing when it holds FILE already; only\n"
           "                 the differing bytes, without an erase, when FILE only clears\n"
           "                 bits; else erase, write and verify. Says which it did\n"
           "  disasm FILE    print the 8051 listing of the Intel HEX FILE, made by d51.exe\n"
           "\n"
           "FILE is Intel HEX (.hex, .ihx), Motorola S-record (.s19, .s28, .s37, .srec,\n"
           ".mot) or raw binary from address 0 (.bin), by its extension or --format; other\n"
           "names are read as Intel HEX. '-' is standard input for write, verify, cwv and\n"
           "update.\n"
           "\n"
           "Options:\n"
           "  -p, --chip NAME     the chip in the socket: AT89C51-12V, AT89C51-5V,\n"
           "                      AT89C1051, AT89C2051 or AT89C4051, in any case (needed by\n"
           "                      the chip commands)\n"
           + PortHelp("when none can be opened, zandor-cli stops with status 2",
                      "without chip= its socket holds the --chip type") +
           "  -P PORT             the same as --port\n"
           "  --format ihex|srec|bin\n"
           "                      the format of FILE, whatever its name\n"
           "  --exact             send every data byte, FF too, exactly as the window does\n"
           "                      (by default a data byte of FF gets no programming pulse:\n"
           "                      it would change no bit)\n"
           "  --check-id          read the chip's signature before the command and stop\n"
           "                      with status 2 unless it names the --chip type (or when\n"
           "                      no chip answers). Off by default: not yet confirmed on a\n"
           "                      real board\n"
           "  --json              print one JSON object for the run on standard output:\n"
           "                      command, chip, port, file, format, result, bytes,\n"
           "                      mismatches, signature, disturbed pulses, duration, exit\n"
           "                      status, messages and errors\n"
           "  --trace FILE        write every port access and wait to FILE, one a line\n"
           "  --timing standard|short\n"
           "                      the waits of zandor (standard, default) or zandor2 (short)\n"
           "  --no-bidi           output-only mode, as if reading back were switched off:\n"
           "                      no verify in cwv, one more 1 ms sleep a byte when writing\n"
           "  --stop-on-mismatch  end a verification at the first differing byte\n"
           "  -q, --quiet         no messages and no progress bar (errors are still shown)\n"
           "  -h, --help          this text\n"
           "  --version           the version\n"
           "  --mhz N             take N MHz (decimal digits, e.g. 2394.9) as the processor\n"
           "                      clock instead of measuring it (for tests and traces)\n"
           "  --entry ADDR        disasm: trace code from ADDR (hex, e.g. 0100 or 0x100)\n"
           "                      too; may be given more than once. A control file\n"
           "                      FILE.ctl beside FILE is used as well\n"
           "Every other option may be given once only.\n"
           "\n"
           "Messages go to standard output (to standard error while read prints the image);\n"
           "errors and the progress bar go to standard error.\n"
           "Exit status: 0 success; 1 the verification found differences or the chip is not\n"
           "blank; 2 usage, file or port error, a signature that names no type (id) or not\n"
           "the --chip type (--check-id).\n"
           "\n"
           "Example: zandor-cli -p AT89C2051 cwv firmware.hex\n";
}

} // namespace zandor::cli
