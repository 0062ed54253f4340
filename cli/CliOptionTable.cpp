#include "cli/CliOptionTable.h"

#include <array>

#include "base/ChipTypes.h"
#include "base/HelpText.h"

namespace zandor::cli {

namespace {

constexpr CommandSet kChipFile =
    Bit(Command::Write) | Bit(Command::Verify) | Bit(Command::Cwv) | Bit(Command::Update) | Bit(Command::Read);

// --chip's values, from the table of types.
const std::string kChipChoices = ChipTypeList(" ", " ");
const std::string kChipHelp =
    "the chip in the socket: " + ChipTypeList(", ", " or ") + ", in any case (needed by the chip commands)";

const std::array<CliOption, 25> kOptions{{
    {Opt::Chip, "--chip", 'p', "NAME", false, kAllCommands, "", kChipChoices.c_str(), kChipHelp.c_str()},
    {Opt::Port, "--port", 'P', "SPEC", true, kAllCommands, "", "", nullptr},
    {Opt::Format, "--format", 0, "ihex|srec|bin", false, kChipFile, "write, verify, cwv, update and read",
     "ihex srec bin",
     "the format of FILE: confirms what its contents hold (and --format bin burns any file as bytes); for read, "
     "the format written, which FILE's extension must not contradict"},
    {Opt::NoVerify, "--no-verify", 0, nullptr, false, Bit(Command::Write),
     "write only (cwv and update always verify when the port reads back)", "",
     "write: do not read the chip back after writing (the window's Write Chip; with --exact the window's traffic)"},
    {Opt::Exact, "--exact", 0, nullptr, false, kAllCommands, "", "",
     "send every data byte, FF too, exactly as the window does (by default a data byte of FF gets no programming "
     "pulse: it would change no bit)"},
    {Opt::CheckId, "--check-id", 0, nullptr, false, kAllCommands & ~Bit(Command::Production),
     "the chip commands but production (which always checks)", "",
     "the default: every chip command reads the chip's signature first and stops with status 2 unless it "
     "names the --chip type (another type, no chip, unknown bytes). Given, it also stops a command on a port "
     "that cannot read the signature (output-only, --no-bidi), where it is otherwise skipped"},
    {Opt::NoCheckId, "--no-check-id", 'F', nullptr, false, kAllCommands & ~Bit(Command::Production),
     "the chip commands but production (which always checks)", "",
     "do not read the chip's signature before the command: it runs whatever the socket holds (a board without "
     "signature mode, a chip of another type on purpose)"},
    {Opt::Json, "--json", 0, nullptr, false, kAllCommands & ~Bit(Command::Disasm) & ~Bit(Command::Production),
     "the chip commands (production: --log run.jsonl)", "",
     "print one JSON object for the run on standard output: command, chip, port, file, format, result, bytes, "
     "mismatches, signature, disturbed pulses, duration, exit status, messages and errors"},
    {Opt::Trace, "--trace", 0, "FILE", false, kAllCommands, "", "",
     "write every port access and wait to FILE, one a line"},
    {Opt::Timing, "--timing", 0, "standard|short", false, kAllCommands, "", "standard short",
     "the waits of zandor (standard, default) or zandor2 (short)"},
    {Opt::NoBidi, "--no-bidi", 0, nullptr, false, kAllCommands, "", "",
     "output-only mode, as if reading back were switched off: no verify in write and cwv, one more 1 ms sleep a "
     "byte when writing"},
    {Opt::StopOnMismatch, "--stop-on-mismatch", 0, nullptr, false, kAllCommands, "", "",
     "end a verification at the first differing byte"},
    {Opt::Quiet, "--quiet", 'q', nullptr, false, kAllCommands, "", "",
     "no messages and no progress bar; errors are still shown, and a run that fails says why in one line"},
    {Opt::Verbose, "--verbose", 'v', nullptr, true, kAllCommands, "", "",
     "show the port and its mode, the clock, the timing and its delay unit, the real-time note and the records "
     "and bytes planned, on standard error; twice (-vv): each stage as well"},
    {Opt::Help, "--help", 'h', nullptr, true, kAllCommands, "", "", "this text"},
    {Opt::Version, "--version", 0, nullptr, true, kAllCommands, "", "", "the version"},
    {Opt::Mhz, "--mhz", 0, "N", false, kAllCommands, "", "",
     "take N MHz (decimal digits, e.g. 2394.9) as the processor clock instead of measuring it (for tests and "
     "traces)"},
    {Opt::Entry, "--entry", 0, "ADDR", true, Bit(Command::Disasm), "disasm only", "",
     "disasm: trace code from ADDR (hex, e.g. 0100 or 0x100) too; may be given more than once. A control file "
     "FILE.ctl beside FILE is used as well"},
    {Opt::Count, "--count", 0, "N", false, Bit(Command::Production), "production only", "",
     "production: end after N chips (on each board); without it the run ends at q and Enter, or at the end of "
     "standard input"},
    {Opt::Serial, "--serial", 0, "ADDR:WIDTH:FORMAT", false, Bit(Command::Production), "production only", "",
     "production: write a serial number into every chip, WIDTH bytes at ADDR (hex) where the image leaves FF, as "
     "le or be binary, bcd or ascii digits, e.g. 07FE:2:be"},
    {Opt::SerialStart, "--serial-start", 0, "N", false, Bit(Command::Production), "production only", "",
     "production: the first serial number (1 by default); a counter file that is further on goes on from its own"},
    {Opt::SerialStep, "--serial-step", 0, "K", false, Bit(Command::Production), "production only", "",
     "production: the step from one serial number to the next (1 by default)"},
    {Opt::SerialFile, "--serial-file", 0, "PATH", false, Bit(Command::Production), "production only", "",
     "production: the counter file of the next serial number, advanced and synced before each chip is written "
     "(by default serial-counter in the per-user state folder)"},
    {Opt::Log, "--log", 0, "PATH", false, Bit(Command::Production), "production only", "",
     "production: append one line a chip to PATH, synced before the next chip: CSV with a header, or JSON lines "
     "when PATH ends in .jsonl"},
    {Opt::Lock, "--lock", 0, "BITS", false, Bit(Command::Production), "production only", "",
     "production: program these lock bits (e.g. 1,2) into every chip that verified"},
}};

// The help of the rows above that name the window, for a system without it.
struct AloneHelp {
    Opt id;
    const char* help;
};
constexpr AloneHelp kAloneHelp[] = {
    {Opt::NoVerify, "write: do not read the chip back after writing"},
    {Opt::Exact, "send every data byte, FF too (by default a data byte of FF gets no programming pulse: it would "
                 "change no bit)"},
    {Opt::Timing, "the waits: standard (default), or short (faster; for boards and chips that keep up)"},
};

const char* HelpOf(const CliOption& o, bool window)
{
    if (!window)
        for (const AloneHelp& a : kAloneHelp)
            if (a.id == o.id)
                return a.help;
    return o.help;
}

} // namespace

std::span<const CliOption> OptionTable() { return kOptions; }

const CliOption* FindCliOption(std::string_view name)
{
    for (const auto& o : kOptions)
        if (name == o.name)
            return &o;
    return nullptr;
}

const CliOption* FindShortCliOption(char shortName)
{
    for (const auto& o : kOptions)
        if (shortName != 0 && o.shortName == shortName)
            return &o;
    return nullptr;
}

const CliOption& OptionOf(Opt id)
{
    for (const auto& o : kOptions)
        if (o.id == id)
            return o;
    return kOptions[0];
}

std::string OptionHelp(const std::string& portHelp, bool window)
{
    std::string out;
    for (const auto& o : kOptions) {
        if (!o.help) {
            out += portHelp;
            if (o.shortName)
                AppendWrapped(out, std::string("  -") + o.shortName + " " + o.value, 22, std::string("the same as ") + o.name);
            continue;
        }
        std::string lead = "  ";
        if (o.shortName)
            lead += std::string("-") + o.shortName + ", ";
        lead += o.name;
        if (o.value)
            lead += std::string(" ") + o.value;
        AppendWrapped(out, lead, 22, HelpOf(o, window));
    }
    return out;
}

} // namespace zandor::cli
