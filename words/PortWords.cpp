/*
 * Turns the record of a port failure into the sentence a user reads. PortFailureText words a few
 * kinds itself and hands the others to PortAccount, putting the --port value in front when there
 * is one. PortAccount goes through AccountOf, a switch over the kind that fills in the record's
 * fields and sends bad KEY=VALUE options on to OptionText and BadValueText. A failure may carry a
 * cause, whose words are then built the same way and joined into the sentence. What a field such
 * as option, found, detail, count or actual holds depends on the kind, so each case reads them in
 * its own way.
 */
#include "words/PortWords.h"

#include <string_view>

#include "base/ChipTypes.h"
#include "words/ChipWords.h"
#include "words/FailureWords.h"

namespace zandor {

namespace {

// What the values of a key look like, for "bad VALUE" lines: "(known: ...)"
// after the value, or ": use ..." when the key takes a form.
struct ValueWords {
    std::string_view key;
    std::string_view bad;      // "bad probe", "unknown chip"
    // Carries its own leading space or colon, since BadValueText puts nothing between the quoted
    // value and this text.
    std::string_view after;    // what follows 'VALUE'
};
// A key without a row still gets a message, the plain one at the end of BadValueText, but it tells
// nothing of the values allowed.
constexpr ValueWords kValueWords[] = {
    {"probe", "bad probe", " (known: bidi, spp, nopullup)"},
    {"time", "bad time", " (known: real, virtual)"},
    {"index", "bad index", ": use 0, 1, 2, ..."},
    {"unplug", "bad unplug", ": the transfer to fail at, from 1"},
    {"pins", "bad pins",
     ": four different ADBUS pins 1 to 7 for Strobe, Auto Feed, Init and Select In, such as 4567"},
    {"drive", "bad drive", " (known: push, opendrain)"},
};

// The forms of fault=, by the form a bad value began.
struct FaultForm {
    // Compared whole with the failure's detail, not with the start of the typed value, so the
    // spelling here must be exactly the one the failure carries.
    std::string_view begins;
    std::string_view use;
};
constexpr FaultForm kFaultForms[] = {
    {"nochip@", "nochip@<chip number, from 1>"},
    {"stuck:D", "stuck:D<0..7>=<0|1>"},
    {"droppulse:", "droppulse:<percent 0..100>:<seed>"},
    {"stall:", "stall:<first pulse, from 1>:<count>"},
};
// Shown when no single form was recognised. Plain nochip takes no parameter and so stands only
// here; a new form with parameters belongs both here and in kFaultForms.
constexpr const char* kFaultsKnown =
    "stuck:D<n>=<0|1>, nochip, nochip@<n>, droppulse:<percent>:<seed>, stall:<first>:<count>";

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Picks the words by key: chip and fault have rules of their own, the other keys go through
// kValueWords. For example, option "index" with found "x" gives "bad index 'x': use 0, 1, 2, ...".
std::string BadValueText(const Failure& f)
{
    const std::string value = Quoted(f.found);
    // Not a row of kValueWords because the list of known chips comes from a call, while the table
    // holds constant text.
    if (f.option == "chip")
        return "unknown chip " + value + " (known: " + ChipTypeNames() + ")";
    // The detail tells which form the value began: found "nochip@0" with detail "nochip@" gives
    // "bad fault 'nochip@0': use nochip@<chip number, from 1>". An empty or unlisted detail falls
    // through to the full list.
    if (f.option == "fault") {
        for (const FaultForm& form : kFaultForms)
            if (f.detail == form.begins)
                return "bad fault " + value + ": use " + std::string(form.use);
        return "unknown fault " + value + " (known: " + kFaultsKnown + ")";
    }
    for (const ValueWords& w : kValueWords)
        if (f.option == w.key)
            return std::string(w.bad) + " " + value + std::string(w.after);
    return "bad " + f.option + " " + value;
}

// The KEY=VALUE list's kinds of one backend, worded alike.
std::string OptionText(const Failure& f, bool sim)
{
    // The key is option; the not-KEY=VALUE kinds have no key to name and quote found, the whole
    // piece, instead.
    const std::string key = Quoted(f.option);
    switch (f.kind) {
    case FailureKind::PortSimOptionNotKeyValue:
    case FailureKind::PortFtdiOptionNotKeyValue: return "option " + Quoted(f.found) + " is not KEY=VALUE";
    case FailureKind::PortSimOptionUnknown:
        return "unknown option " + key + " (known: " + f.detail + ")";
    // Differs from the sim wording only by the hint that a key may belong to the simulated board.
    case FailureKind::PortFtdiOptionUnknown:
        return "unknown option " + key + " (known: " + f.detail + "; the simulated board's keys go with sim)";
    case FailureKind::PortSimOptionQuoteOpen:
    case FailureKind::PortFtdiOptionQuoteOpen: return "the quote that opens the value of " + key + " is not closed";
    case FailureKind::PortSimOptionAfterQuote:
    case FailureKind::PortFtdiOptionAfterQuote: return "the value of " + key + " goes on after its closing quote";
    case FailureKind::PortSimOptionNoValue:
    case FailureKind::PortFtdiOptionNoValue: return "option " + key + (sim ? " needs a path" : " needs a value");
    default: break;
    }
    // The two BadValue kinds have no case above and arrive here through default.
    return BadValueText(f);
}

// Tells the two products apart by the USB product id in actual. A missing id, or one other than
// 0x6010, reads as FT232H.
std::string ProductName(const Failure& f)
{
    return f.actual && *f.actual == 0x6010 ? "FT2232H" : "FT232H";
}

// "the FT232H adapter (serial A1B2)"
std::string Adapter(const Failure& f)
{
    std::string s = "the " + ProductName(f) + " adapter";
    if (!f.found.empty())
        s += " (serial " + f.found + ")";
    return s;
}

// "with serial A1, named "X", number 2": which adapter was asked for.
std::string Selector(const Failure& f)
{
    // Each part brings its own leading space, so the result can follow "adapter" directly and is
    // empty when nothing was asked for. Option "A1", detail "X" and count 2 give " with serial A1
    // and named "X", number 2"; count 2 alone gives " number 2".
    std::string s;
    if (!f.option.empty())
        s += " with serial " + f.option;
    if (!f.detail.empty())
        s += std::string(s.empty() ? "" : " and") + " named \"" + f.detail + "\"";
    if (f.count)
        s += std::string(s.empty() ? "" : ",") + " number " + std::to_string(*f.count);
    return s;
}

// The common ending of the three messages about inpoutx64.dll.
constexpr const char* kInstallInpOut =
    "install InpOut32 (inpoutx64.dll, from highrez.co.uk): put inpoutx64.dll beside zandor-cli.exe and run "
    "zandor-cli once as administrator, which installs its driver";

// What an access of the port that failed was doing.
struct AccessWords {
    std::string_view access;
    std::string_view doing;
};
constexpr AccessWords kAccesses[] = {
    {"read-data", "reading the data register"},
    {"write-data", "writing the data register"},
    {"write-control", "writing the control register"},
    {"direction", "switching the data lines' direction"},
};

// The simulated board's record by its key.
std::string RecordName(const Failure& f)
{
    return f.option == "vcd" ? "value-change dump" : f.option;
}

// A system error, when there is one, wins over the library's code in actual; zero means there is
// none. With neither, the text is "libieee1284 error 0", so a caller that wants no code must test
// both fields first, as PortCannotOpen does.
std::string SystemOrCode(const Failure& f)
{
    return f.systemError ? SystemErrorText(f.systemError)
                         : "libieee1284 error " + std::to_string(f.actual ? *f.actual : 0);
}

// What is wrong and what to do, from the kind and its fields.
std::string AccountOf(const Failure& f)
{
    // Kinds without a case here leave the switch and are told by their detail alone.
    switch (f.kind) {
    case FailureKind::PortEmptyName: return "empty port name";
    case FailureKind::PortSimOptionNotKeyValue:
    case FailureKind::PortSimOptionUnknown:
    case FailureKind::PortSimOptionQuoteOpen:
    case FailureKind::PortSimOptionAfterQuote:
    case FailureKind::PortSimOptionNoValue:
    case FailureKind::PortSimOptionBadValue: return "sim: " + OptionText(f, true);
    case FailureKind::PortFtdiOptionNotKeyValue:
    case FailureKind::PortFtdiOptionUnknown:
    case FailureKind::PortFtdiOptionQuoteOpen:
    case FailureKind::PortFtdiOptionAfterQuote:
    case FailureKind::PortFtdiOptionNoValue:
    case FailureKind::PortFtdiOptionBadValue: return "ftdi: " + OptionText(f, false);
    case FailureKind::PortUnplugWithoutSim: return "ftdi: unplug goes with sim: a real adapter is unplugged by hand";
    case FailureKind::PortVcdNotSim: return "--vcd works on the simulated board only";

    case FailureKind::PortNoneFound: return "no parallel port found";
    case FailureKind::PortNoSuchPort: {
        std::string s = f.found + ": no such parallel port";
        // The cause goes through PortAccount and not PortFailureText, so no "--port VALUE: " lands
        // in the middle of the sentence. The recursion ends at the failure that has no cause.
        if (f.cause)
            s += "; " + PortAccount(*f.cause);
        return s;
    }
    case FailureKind::PortNoDriver:
        // An empty detail means no port is known to name, so both modules are suggested; otherwise
        // detail names what the kernel knows and only ppdev is missing.
        if (f.detail.empty())
            return "no parallel port driver is loaded; if this PC has a parallel port, load the drivers "
                   "(sudo modprobe parport_pc ppdev)";
        return "the kernel knows " + f.detail + ", but its driver for programs, ppdev, is not loaded "
               "(sudo modprobe ppdev)";
    case FailureKind::PortKernelKnowsNone:
        return "no parallel port found: the parallel port driver is loaded but the kernel knows no port";
    case FailureKind::PortNoPermission:
        return f.path + ": permission denied; add yourself to the lp group (sudo adduser $USER lp), "
                        "then log out and in again";
    case FailureKind::PortBusy:
        // The holder is told as closely as the record allows: by name from detail, else as a
        // program or the printer driver when option is "lp", else just as another program. The
        // parentheses keep the choice apart from the text joined around it.
        return f.path + " is busy: " +
               (!f.detail.empty() ? f.detail + " holds it; end that program"
                : f.option == "lp" ? "another program or the printer driver holds it; end that program, "
                                     "or unload the printer driver (sudo modprobe -r lp)"
                                   : "another program holds it; end that program") +
               " and start again";
    case FailureKind::PortNotAvailable:
        return f.path + ": not available on this system; load the ppdev module (sudo modprobe ppdev)";
    case FailureKind::PortCannotOpen:
        if (!f.systemError && !f.actual)
            return f.path + ": cannot be opened";
        return f.path + ": cannot be opened (" + SystemOrCode(f) + ")";
    case FailureKind::PortNoEcho: return f.path + ": no port answers there (it does not read back what it drives)";
    case FailureKind::PortNotParallel:
        return "not a parallel port; give lpt1, lpt2, lpt3 or the port's base address in hex, "
               "such as 0x378 or 0xE010 (Device Manager, the port's Resources tab)";
    case FailureKind::PortNoIoDll:
        // The std::string is needed: two C strings cannot be joined with +.
        return std::string("the parallel port needs a port I/O driver, and inpoutx64.dll was not found; ") +
               kInstallInpOut;
    case FailureKind::PortIoDllIncomplete: return std::string("inpoutx64.dll has no Out32 and Inp32; ") + kInstallInpOut;
    case FailureKind::PortIoDriverNotStarted:
        return std::string("the port I/O driver of inpoutx64.dll could not start (it installs itself only "
                           "when zandor-cli runs as administrator); ") +
               kInstallInpOut;
    case FailureKind::PortNothingAnswers:
        // A count of 2 or more adds the control register to what was tried; a smaller or missing
        // count speaks of the data register only.
        return "nothing answers at this address: no parallel port here? (" + f.detail + ": " +
               (f.count && *f.count >= 2 ? "its data register reads FF whatever is written, and its control "
                                           "register does not read back what was written"
                                         : "its data register reads FF whatever is written") +
               ")";
    // PortFailureText replaces this for the window, but callers of PortAccount, FellBackBoxText
    // among them, get these words for either reader.
    case FailureKind::PortPartlyReadsBack: return kPartlyReadBack;
    case FailureKind::PortNoBoard: {
        const std::string cause = f.cause ? PortAccount(*f.cause) : "no parallel port found";
        return cause + "; no board to work on";
    }

    case FailureKind::PortNoAdapter:
        return "no USB adapter found: no FT232H (0403:6014) or FT2232H (0403:6010) is plugged in";
    case FailureKind::PortNoFtdiLibrary: return "libftdi could not start (out of memory or no USB support)";
    case FailureKind::PortUsbUnsearchable: return "the USB bus could not be searched: " + f.detail;
    case FailureKind::PortNoD2xx:
        return "FTDI's D2XX driver is not installed (ftd2xx.dll was not found): install the adapter's driver "
               "from ftdichip.com (D2XX Drivers), or plug the adapter in once with Windows Update on";
    case FailureKind::PortD2xxTooOld:
        return "ftd2xx.dll is too old or not FTDI's (it lacks " + f.detail + "): install the current D2XX driver";
    case FailureKind::PortD2xxListFailed: return "the D2XX driver could not list the adapters: " + f.detail;
    case FailureKind::PortNoMatchingAdapter:
        return "no FT232H/FT2232H adapter" + Selector(f) + " (found: " + f.found + ")";
    case FailureKind::PortAdapterNeedsFt232h:
        return "drive=opendrain needs an FT232H: " + Adapter(f) + " cannot drive only low";
    case FailureKind::PortAdapterNoPermission:
        return f.path + ": permission denied; install zandor's udev rule for the adapter (the package does; "
                        "see the README, USB adapter) and add yourself to the plugdev group, then unplug the "
                        "adapter and plug it in again";
    case FailureKind::PortAdapterBusy:
        return Adapter(f) + " is busy: another program holds it (" + f.detail + "); end that program and start again";
    case FailureKind::PortAdapterCannotOpen: return Adapter(f) + " could not be opened: " + f.detail;
    case FailureKind::PortAdapterNoMpsse: return Adapter(f) + ": the adapter does not answer in MPSSE mode: " + f.detail;
    case FailureKind::PortAdapterOutOfStep:
        return Adapter(f) + ": the adapter's command processor is out of step (it answered a bad command with " +
               f.detail + ")";
    case FailureKind::PortAdapterLost: {
        const std::string lost = "the USB adapter stopped answering (unplugged?): " + f.detail;
        // The adapter is named only when its product id is known; without this test ProductName
        // would call an unknown one FT232H.
        return f.actual ? Adapter(f) + ": " + lost : lost;
    }
    case FailureKind::PortAccessFailed: {
        // An access without a row in kAccesses keeps its own key as the words. "write-data"
        // becomes "writing the data register failed: " and then the error.
        std::string doing = f.option;
        for (const AccessWords& a : kAccesses)
            if (f.option == a.access)
                doing = a.doing;
        return doing + " failed: " + SystemOrCode(f);
    }

    case FailureKind::PortSimRecordUncreatable:
        return "sim: cannot write the " + RecordName(f) + " " + f.path + ": " + SystemErrorText(f.systemError);
    case FailureKind::PortSimRecordUnwritable:
        return "sim: the " + RecordName(f) + " " + f.path + " could not be written: " + SystemErrorText(f.systemError);
    // The chip file's own failure (its File kind) is the cause; the same
    // words for both readers.
    case FailureKind::PortSimChipNotKept:
        return (f.cause ? FailureText(*f.cause, FaultReader::Cli) : f.detail) +
               "; the chip file does not hold the simulated chip";
    case FailureKind::PortSimChipMismatch:
        return "sim: the chip file " + f.path + " holds an " + f.found + ", not an " + f.detail;
    case FailureKind::PortSimUnknownChip: return "sim: unknown chip '" + f.found + "'";
    case FailureKind::PortSimUnusable: return f.cause ? FailureText(*f.cause, FaultReader::Cli) : f.detail;
    default: break;
    }
    return f.detail;
}

} // namespace

// Gives the rest of the program AccountOf, which is local to this file, and serves AccountOf
// itself for the words of a cause.
std::string PortAccount(const Failure& failure)
{
    return AccountOf(failure);
}

// The order of the tests matters: kinds with a sentence of their own must return before the
// general --port prefix at the end.
std::string PortFailureText(const Failure& failure, FaultReader reader)
{
    // The window's own message of the probe that reads back only partly.
    if (failure.kind == FailureKind::PortPartlyReadsBack && reader == FaultReader::Window)
        return "I can not correctly detect your LPT1 port.\rYou probably have not any pull up resistors on your "
               "LPT1 !! \rI suggest to you connect eight pieces of 4K7 resistors between pins 2 to 9 and +5V .";
    // A single command's refusal of the simulated board that stood in for
    // --port auto (the default) names no --port value; it says how to run
    // on the simulated board instead. Production names the board's.
    // A production run's board, refused before any chip (the cause names
    // the port itself where its words do).
    if (failure.kind == FailureKind::ProductionBoardUnusable)
        return "production: " + (failure.cause ? FailureText(*failure.cause, reader) : failure.detail) +
               "; no chip was touched";
    if (failure.kind == FailureKind::ProductionBoardReadsNotBack)
        return "production: --port " + failure.port + ": " +
               (failure.cause ? FailureText(*failure.cause, reader) : failure.detail) +
               "; production verifies every chip; no chip was touched";
    if (failure.kind == FailureKind::ProductionNoBoardLeft)
        return "production: no board is left to work on";
    // Count is the board's number, shown as 0 when it is missing.
    if (failure.kind == FailureKind::ProductionBoardOut)
        return "board " + std::to_string(failure.count.value_or(0)) + ": " +
               (failure.cause ? FailureText(*failure.cause, reader) : failure.detail) + "; no more chips on it";
    // Must come before the next test, which also matches an empty port and would drop the hint.
    // Without a cause the whole reads "no parallel port found; no board to work on (--port sim
    // runs on the simulated board)".
    if (failure.kind == FailureKind::PortNoBoard && failure.port.empty())
        return PortAccount(failure) + " (--port sim runs on the simulated board)";
    if (failure.port.empty())
        return PortAccount(failure);
    return "--port " + failure.port + ": " + PortAccount(failure);
}

// The newline goes before each text but the first, so the result does not end in one; no failures
// give an empty string.
std::string FailuresText(const std::vector<Failure>& failures, FaultReader reader)
{
    std::string text;
    for (const Failure& f : failures)
        text += (text.empty() ? "" : "\n") + FailureText(f, reader);
    return text;
}

// Breaks the line with \r, like the window's own message in PortFailureText; FellBackLine says the
// same in one line for standard error.
std::string FellBackBoxText(const Failure& failure)
{
    return PortAccount(failure) + "\rThe program runs on the simulated board.";
}

std::string FellBackLine(const Failure& failure)
{
    return PortAccount(failure) + "; running on the simulated board";
}

} // namespace zandor
