#pragma once
// The options of zandor-cli, as one table: each row is an option's names,
// the value it takes, the commands it is for and its help text. The parser
// reads the command line by this table and --help lists it; the man page's
// option list and the bash completion name the same options (a test checks
// them against it).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zandor::cli {

enum class Command { Probe, Erase, Write, Read, Verify, Blank, Lock, Cwv, Disasm, Id, Update, Production };

enum class Opt {
    Chip, Port, Format, NoVerify, Exact, CheckId, NoCheckId, Json, Trace, Timing, NoBidi, StopOnMismatch,
    Quiet, Verbose, Help, Version, Mhz, Entry,
    Count, Serial, SerialStart, SerialStep, SerialFile, Log, Lock,   // production
};

// A set of commands, one bit each.
using CommandSet = uint32_t;
constexpr CommandSet Bit(Command c) { return CommandSet{1} << static_cast<unsigned>(c); }
inline constexpr CommandSet kAllCommands = ~CommandSet{0};

struct CliOption {
    Opt id;
    const char* name;        // "--chip"
    char shortName;          // 'p'; 0 when it has none
    const char* value;       // what it takes, "NAME"; nullptr when it takes no value
    bool repeatable;         // may be given more than once
    CommandSet commands;     // the commands it is for
    const char* forText;     // those commands in words, when not all: "disasm only"
    const char* choices;     // the values it completes to, blank-separated ("" for any)
    const char* help;        // for --help (wrapped there); nullptr: --help has its own paragraph
};

std::span<const CliOption> OptionTable();
// By its long name ("--chip") or its short one ('p'); nullptr when unknown.
const CliOption* FindCliOption(std::string_view name);
const CliOption* FindShortCliOption(char shortName);
const CliOption& OptionOf(Opt id);

// The options part of --help: every row in order, wrapped to 80 columns;
// `portHelp` stands for --port (the port backends' own paragraph). Without
// `window` (a system whose build has no window programs) the rows that
// compare zandor-cli with the window say what the option does alone.
std::string OptionHelp(const std::string& portHelp, bool window = true);

} // namespace zandor::cli
