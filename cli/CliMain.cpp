#include "cli/CliMain.h"

#include <cerrno>
#include <chrono>
#include <string_view>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>

#include "base/KeyValueList.h"
#include "chip/DevicePart.h"
#include "cli/ChipJobs.h"
#include "cli/CliOptions.h"
#include "cli/Console.h"
#include "cli/Disasm.h"
#include "cli/FormatChoice.h"
#include "image/IntelHexBytes.h"
#include "cli/ImageFile.h"
#include "cli/ImageSum.h"
#include "cli/Production.h"
#include "cli/SetUp.h"
#include "base/Failure.h"
#include "platform/Files.h"
#include "platform/LineEnd.h"
#include "platform/SafeWrite.h"
#include "port/PortProbe.h"
#include "port/Trace.h"
#include "words/ChipWords.h"
#include "words/FailureWords.h"
#include "backends/PortFactory.h"

#ifndef ZANDOR_VERSION
#define ZANDOR_VERSION "unknown"
#endif

namespace zandor::cli {

namespace {

// Writes data to standard output before there is a console (the help, the
// version, a refused command line): nullopt, or OutputClosed when the reader
// had gone, else OutputFailed with the system's error (0: it gave none).
std::optional<Failure> WriteOut(std::FILE* to, std::string_view data)
{
    errno = 0;
    const bool written = std::fwrite(data.data(), 1, data.size(), to) == data.size();
    if (written && std::fflush(to) == 0 && !std::ferror(to))
        return std::nullopt;
    Failure f;
    f.kind = errno == EPIPE ? FailureKind::OutputClosed : FailureKind::OutputFailed;
    f.path = "-";
    f.systemError = errno;
    return f;
}

// A failure of `kind` about `path`, for the few made here.
Failure FailureOf(FailureKind kind, const std::string& path = "", const std::string& detail = "")
{
    Failure f;
    f.kind = kind;
    f.path = path;
    f.detail = detail;
    return f;
}

// The value of KEY in a simulated board's port spec ("sim:KEY=VALUE,..."),
// nullopt when the --port value is no simulated board's or does not give KEY.
std::optional<std::string> SimOption(const std::string& port, const std::string& key)
{
    if (port != "sim" && port.rfind("sim:", 0) != 0)
        return std::nullopt;
    for (const ListItem& item : SplitList(std::string_view(port).substr(port.size() > 4 ? 4 : port.size())))
        if (item.hasValue && item.key == key && item.quote == QuoteFault::None)
            return item.value;   // a value with faulty quotes is refused by the board's own parser
    return std::nullopt;
}

// The simulated board keeps its chip in file= by writing a new file beside
// it and renaming it over: a folder that takes no new file would let a run
// program the chip and lose it at the end. nullopt when it can be kept.
std::optional<Failure> ChipFileRefusal(const std::string& port, const std::string& path)
{
    const size_t slash = path.find_last_of(kPathSeparators);
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    Failure f;
    f.port = port;
    f.path = path;
    if (!FolderTakesFiles(dir)) {
        // FolderTakesFiles sets the C library's errno, on Windows too.
        f.kind = FailureKind::ChipFileFolderUnwritable;
        f.otherPath = dir;
        f.systemError = errno;
        return f;
    }
    std::error_code ec;
    const auto status = std::filesystem::status(PathOf(path), ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        f.kind = FailureKind::ChipFileNotRegular;
        return f;
    }
    return std::nullopt;
}

// A simulated board without file= starts with an erased chip every run.
constexpr const char* kSimStartsErased =
    "the simulated board's chip starts erased every run (file=PATH keeps it between runs)";

// The read-out as the window saves its view: CR LF after each line.
std::string HexText(const ByteMap& bytes)
{
    std::string data;
    for (const auto& l : IntelHexLines(bytes))
        data += l + "\r\n";
    return data;
}

// --json among the options (before "--"), whether or not the rest made sense.
bool AsksForJson(const std::vector<std::string>& args)
{
    for (const auto& a : args) {
        if (a == "--")
            return false;
        if (a == "--json")
            return true;
    }
    return false;
}

// The read-out's file: it is written after the whole chip has been read, so
// a place it cannot be written to, and a --format its name contradicts, are
// refused before.
std::optional<Failure> TargetRefusal(const std::string& path, std::optional<ImageFormat> chosen)
{
    if (std::optional<Failure> refusal = OutputFormatRefusal(path, chosen))
        return refusal;
    return UserFileRefusal(path);
}

// The suffix of the file beside the target that keeps a read-out the
// target could not take.
constexpr std::string_view kKeptSuffix = ".zandor-read";

// Everything that can refuse the command's file before the port is touched.
struct Prepared {
    OpenedImage image;
    HexLoaderCells cells;
};

std::optional<Failure> PrepareFile(const CliOptions& o, Prepared& p)
{
    switch (o.command) {
    case Command::Write:
    case Command::Verify:
    case Command::Cwv:
    case Command::Update: {
        if (std::optional<Failure> failure = OpenImageFile(o.file, p.cells, p.image, o.format, o.chip))
            return failure;
        return PlanImage(p.image, *o.chip);
    }
    default:
        return std::nullopt;
    }
}

// For -v: the records and bytes the chip commands will walk.
std::string PlanDetail(const CliOptions& o, const OpenedImage& image)
{
    size_t records = 0;
    for (const ByteSegment& s : image.bytes.segments)
        records += !s.bytes.empty();
    const size_t erased = ErasedBytes(image.bytes);
    std::string line = ShownName(image.path) + ": " + std::string(FormatName(image.format)) + ", " +
                       std::to_string(records) + (records == 1 ? " record, " : " records, ") +
                       std::to_string(image.bytes.byteTotal) + " data bytes planned";
    if (!o.exact && erased != 0)
        line += " (" + std::to_string(erased) + " of FF get no pulse)";
    return line;
}

int RunDisasm(const CliOptions& o, const CliEnvironment& env, Console& console)
{
    Prepared p;
    if (const std::optional<Failure> failure = OpenImageFile(o.file, p.cells, p.image)) {
        console.error(*failure);
        return kTrouble;
    }
    // Standard output carries the listing: what the reading passed over is for -v.
    for (const auto* lines : {&p.image.details, &p.image.notes})
        for (const std::string& line : *lines)
            console.detail(1, line);
    std::string listing;
    for (const auto& line : Disassemble(env.d51Places, p.image.text, o.file, o.entries))
        listing += line + kLineEnd;
    if (std::optional<Failure> failure = console.writeOut(listing)) {
        failure->command = "disasm";
        console.error(*failure);
        return ExitStatusOf(failure->kind);
    }
    return kSuccess;
}

// The read-out in the file's format, to the file or to standard output.
int SaveReadOut(const CliOptions& o, const DevicePart& part, const ByteMap& readOut, Console& console)
{
    const ImageFormat format = FileFormat(o);
    const std::string hint = ReadOutHint(readOut);
    if (!hint.empty() && o.file != "-")
        console.message(hint);
    const std::string data = format == ImageFormat::IntelHex ? HexText(readOut)
                             : format == ImageFormat::SRecord ? SRecordText(readOut, SRecordAddressBytes(o.file))
                                                              : BinaryText(readOut);
    // Every file goes through the one safe writer; standard output is
    // written as it is, and a failed write names it.
    if (o.file == "-") {
        if (std::optional<Failure> failure = console.writeOut(data)) {
            failure->command = "read";
            console.error(*failure);
            return ExitStatusOf(failure->kind);
        }
        // Standard output carries the image, and the hint must not get
        // lost; it comes once the image is out, so that a reader that went
        // away (`read - | true`) hears nothing.
        if (!hint.empty())
            console.error(hint);
    } else {
        try {
            WriteUserFile(o.file, data);
        } catch (const FailureError& e) {
            // The target was checked before the chip was read; what changed
            // since must not cost the read-out.
            const KeptCopy kept = KeepBeside(o.file, kKeptSuffix, data);
            Failure f = kept.failure ? *kept.failure : FailureOf(FailureKind::ReadOutKept, o.file);
            f.otherPath = kept.path.empty() ? f.otherPath : kept.path;
            f.cause = std::make_shared<const Failure>(e.failure);
            console.error(f);
            return ExitStatusOf(f.kind);
        }
    }
    console.run().result = "read";
    console.message("read: " + std::to_string(part.memory) + " bytes of " + std::string(part.name) + " written to " +
                    (o.file == "-" ? std::string("standard output") : o.file) + " (" +
                    std::string(FormatName(format)) + ")");
    return kSuccess;
}

// What stops the command before the chip is touched (nullopt when nothing
// does): a port whose reading back cannot be trusted or is off for a
// command that reads (or for --check-id, which wants the signature read),
// and a signature that does not name --chip (read first by every chip
// command unless reading back is off or -F is given). The checks are the
// command layer's (chip/ChipCommands.h); which commands they stop is
// zandor-cli's.
std::optional<Failure> RefusalBeforeCommand(const CliOptions& o, ChipStation& station, Console& console)
{
    const char* command = CommandName(o.command);
    const bool chipCommand = o.command != Command::Probe && o.command != Command::Id;
    const bool checkId = o.checkId && chipCommand;
    const std::optional<Failure> untrusted = UntrustedReadBack(station);
    if (untrusted) {
        // What is read back cannot be trusted: a command that reads stops
        // before the chip is touched; one that only writes goes on.
        const bool verifies = o.command == Command::Cwv || (o.command == Command::Write && !o.noVerify);
        if (station.state.BidiMode == 1 && (ReadsChip(o.command) || verifies || checkId)) {
            Failure refusal = *untrusted;
            refusal.command = command;
            return refusal;
        }
        console.warning(FailureText(*untrusted, FaultReader::Cli));
    }
    const std::optional<Failure> unreadable = ReadBackFailure(station);
    if ((ReadsChip(o.command) || checkId) && unreadable) {
        Failure refusal = *unreadable;
        refusal.command = checkId && !ReadsBack(o.command) ? "--check-id" : command;
        return refusal;
    }
    // Every chip command reads the signature first (the erase, the write
    // and the read-out come after it), unless reading back is off: then it
    // cannot be read, and the command goes on as the window's would.
    if (chipCommand && !o.noCheckId) {
        if (const std::optional<Failure> unread = untrusted ? untrusted : unreadable)
            console.detail(1, "signature: not read: " + FailureText(*unread, FaultReader::Cli));
        else
            return CheckIdentity(station, *o.chip, console, command);
    }
    return std::nullopt;
}

// What a chip command runs with: the checked file, the trace, the port and
// the station on it.
struct Bench {
    Prepared prepared;
    std::unique_ptr<FileTrace> trace;
    PortChoice port;
    std::optional<ChipStation> station;
    // One stretch of real-time scheduling for the signature read and the
    // command, ended before the station.
    std::optional<ChipStation::RealtimeHold> realtime;
};

// Everything before the command: the file checked, the trace opened, the
// port opened and the station started on it, and what refuses the command
// before the chip is touched. nullopt when the command may run, else the
// status the run ended with (disasm and production have run then); what
// refused it has been said.
std::optional<int> OpenBench(const CliOptions& o, const CliEnvironment& env, Console& console, Bench& bench)
{
    if (o.command == Command::Disasm)
        return RunDisasm(o, env, console);
    if (o.command == Command::Production)
        return RunProduction(o, env, console);
    if (o.command == Command::Read && o.file == "-")
        console.outputCarriesData();

    Prepared& prepared = bench.prepared;
    if (const std::optional<Failure> failure = PrepareFile(o, prepared)) {
        console.error(*failure);
        return kTrouble;
    }
    if (o.command == Command::Read && o.file != "-")
        if (const std::optional<Failure> refusal = TargetRefusal(o.file, o.format)) {
            console.error(*refusal);
            return ExitStatusOf(refusal->kind);
        }
    if (!prepared.image.path.empty()) {
        console.run().format = std::string(FormatName(prepared.image.format));
        for (const std::string& line : prepared.image.details)
            console.detail(1, line);
        for (const std::string& line : prepared.image.notes)
            console.message(line);
        console.detail(1, PlanDetail(o, prepared.image));
    }

    if (!o.trace.empty()) {
        bench.trace = std::make_unique<FileTrace>(o.trace);
        if (!bench.trace->ok()) {
            const Failure failure = *bench.trace->openError();
            console.error(failure);
            return ExitStatusOf(failure.kind);
        }
    }

    // The clock is measured (half a second) before the port is opened: from
    // its claim until the program's first access a parallel port stands at
    // the kernel's idle control value 0x0C, on this board PROG low.
    const double mhz = o.mhz ? *o.mhz : MeasureCpuMhz();
    const std::string portArg = o.chip ? WithChipInSocket(o.port, std::string(o.chip->name)) : o.port;
    if (const auto chipFile = SimOption(portArg, "file"); chipFile && !chipFile->empty())
        if (const std::optional<Failure> refusal = ChipFileRefusal(o.port, *chipFile)) {
            console.error(*refusal);
            return ExitStatusOf(refusal->kind);
        }
    PortChoice& port = bench.port;
    port = OpenPortSpec(portArg, "", false);
    if (port.failure) {
        port.failure->port = o.port;
        console.error(*port.failure);
        return kTrouble;
    }
    if (port.simulated && port.fellBackFrom) {
        // A script must not believe a chip was programmed when no board was there.
        console.error(NoRealBoard(*port.fellBackFrom));
        return kTrouble;
    }

    console.detail(1, "port: " + port.io->describe());
    ChipStation& station = bench.station.emplace(*port.io, bench.trace.get(), *o.profile);
    if (port.simulated && !SimOption(portArg, "file")) {
        console.setBoardNote(kSimStartsErased);
        console.detail(1, kSimStartsErased);
    }
    StartUp(station, mhz, o.noBidi);
    if (o.command != Command::Probe)
        bench.realtime.emplace(station);
    station.setSkipErasedBytes(!o.exact);
    if (console.verbosity() >= 1)
        for (const auto& line : SetUpDetails(station, o.mhz.has_value()))
            console.detail(1, line);
    if (const std::optional<Failure> nothing = NothingAnswersRefusal(o.port, *port.io)) {
        console.error(*nothing);
        return kTrouble;
    }
    if (const std::optional<Failure> refusal = RefusalBeforeCommand(o, station, console)) {
        console.error(*refusal);
        return ExitStatusOf(refusal->kind);
    }
    return std::nullopt;
}

// After the command: a trace or board record that could not be written (the
// run did more than the files show), or a simulated chip that could not be
// kept in its file (file=), is said, and its kind sets the run's status.
void CloseBench(Bench& bench, Console& console)
{
    bench.station->port.atStopPoint();
    for (const Failure& failure : bench.station->port.takeRecordFailures())
        console.error(failure);
    for (const Failure& failure : bench.port.io->finish())
        console.error(failure);
}

// When the command has ended, also early: how to allow the real-time
// scheduling it ran without (-v).
struct RealtimeNote {
    ChipStation& s;
    Console& c;
    ~RealtimeNote()
    {
        if (!s.realtimeNote().empty())
            c.detail(1, "real time: " + s.realtimeNote());
    }
};

// Usage errors, --help and --version: the exit status when one of them
// answers the run, nullopt when `o` holds a command to run.
std::optional<int> AnsweredWithoutCommand(const std::vector<std::string>& args, const CliEnvironment& env,
                                          CliOptions& o)
{
    if (const std::optional<Failure> refused = ParseCliOptions(args, o)) {
        const std::string text = FailureText(*refused, FaultReader::Cli);
        const int status = ExitStatusOf(refused->kind);
        std::fprintf(env.err, "zandor-cli: %s\nTry 'zandor-cli --help'.\n", text.c_str());
        // A script that asked for JSON gets its object for this run too.
        if (AsksForJson(args)) {
            RunReport run;
            run.result = "error";
            run.errors.push_back(text);
            run.failures.push_back({*refused, text});
            WriteOut(env.out, RunReportJson(run, status, 0.0) + "\n");
        }
        return status;
    }
    if (o.help || o.version) {
        const std::string text = o.help ? CliUsage() : std::string("zandor-cli ") + ZANDOR_VERSION + "\n";
        if (const std::optional<Failure> failure = WriteOut(env.out, text)) {
            // `--help | head -3` ends as quietly as cat would.
            if (failure->kind != FailureKind::OutputClosed)
                std::fprintf(env.err, "zandor-cli: %s\n", FailureText(*failure, FaultReader::Cli).c_str());
            return ExitStatusOf(failure->kind);
        }
        return kSuccess;
    }
    return std::nullopt;
}

// The end of a run: the JSON object (--json), and output that did not reach
// standard output. Returns the exit status: the gravest of the failures the
// run met (ExitStatusOf their kinds) and of the statuses its command
// returned; 0 when it met none.
int FinishRun(const CliOptions& o, Console& console, std::chrono::steady_clock::time_point start)
{
    RunReport& run = console.run();
    if (o.json && !console.outputClosed()) {
        const int status = console.status();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (run.result.empty())
            run.result = status == kTrouble ? "error" : status == kSuccess ? "done" : "differences";
        console.writeOut(RunReportJson(run, status, took.count()) + "\n");
    }
    if (console.outputClosed()) {
        // The reader of standard output went away (`| head -1`, `| true`):
        // nothing more to say to anyone, and the status SIGPIPE gives, as a
        // shell expects. An error met besides was said and keeps its 2.
        console.error(FailureOf(FailureKind::OutputClosed, "-"));
        return console.status();
    }
    // Messages or the JSON object that did not reach standard output: the
    // run did not do all it said (a failed write of the data itself has
    // been named already).
    if (const std::optional<Failure> failure = console.outputFailure()) {
        if (console.status() != kTrouble)
            console.error(*failure);
        console.noteStatus(ExitStatusOf(failure->kind));
    }
    console.finish(console.status());
    return console.status();
}

} // namespace

std::string WithChipInSocket(const std::string& port, const std::string& chipName)
{
    // The adapter model with the simulated board behind it (ftdi:sim,...)
    // takes the board's keys among its own.
    if (port.rfind("ftdi:", 0) == 0) {
        bool sim = false, chip = false;
        for (const ListItem& item : SplitList(std::string_view(port).substr(5))) {
            sim = sim || (!item.hasValue && item.text == "sim") || (item.hasValue && item.key == "sim");
            chip = chip || (item.hasValue && item.key == "chip");
        }
        return sim && !chip ? port + ",chip=" + chipName : port;
    }
    if ((port != "sim" && port.rfind("sim:", 0) != 0) || SimOption(port, "chip"))
        return port;
    const std::string options = port.size() > 4 ? port.substr(4) : std::string();
    return "sim:" + options + (options.empty() ? "" : ",") + "chip=" + chipName;
}

// The whole run: the options, the bench, the command itself (a chip command
// calls the station from here, or through its job in cli/ChipJobs.cpp when
// it is more than one call), and the end.
int RunCli(const std::vector<std::string>& args, const CliEnvironment& env)
{
    if (args.empty() && env.aloneOnOwnConsole) {
        // A double click on zandor-cli.exe: the help, held on the screen.
        WriteOut(env.out, CliUsage() + "\nPress any key to close this window.\n");
        std::fflush(env.out);
        if (env.waitForKey)
            env.waitForKey();
        return kSuccess;
    }
    CliOptions o;
    if (const std::optional<int> answered = AnsweredWithoutCommand(args, env, o))
        return *answered;
    Console console(env.out, env.err, env.errIsTerminal, o.quiet, o.json, o.verbose, env.errTerminal);
    RunReport& run = console.run();
    run.command = CommandName(o.command);
    run.chip = o.chip ? std::string(o.chip->name) : "";
    run.port = o.port;
    if (!o.file.empty() && o.command != Command::Lock && o.command != Command::Disasm) {
        run.file = o.file;
        run.format = std::string(FormatName(FileFormat(o)));
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        Bench bench;
        if (const std::optional<int> ended = OpenBench(o, env, console, bench)) {
            console.noteStatus(*ended);
        } else {
            ChipStation& station = *bench.station;
            const OpenedImage& image = bench.prepared.image;
            const RealtimeNote note{station, console};
            int status = kTrouble;
            switch (o.command) {
            case Command::Probe:
                console.report(ProbeReport(station));
                status = kSuccess;
                break;
            case Command::Erase:
                status = StatusOf(EraseJob(station, *o.chip, console));
                break;
            case Command::Write:
                status = StatusOf(WriteJob(station, *o.chip, image, console, !o.noVerify, o.stopOnMismatch));
                break;
            case Command::Read: {
                ByteMap readOut;
                ReadJob(station, *o.chip, readOut, console);
                status = SaveReadOut(o, *o.chip, readOut, console);
                break;
            }
            case Command::Update:
                status = StatusOf(UpdateJob(station, *o.chip, image, console));
                break;
            case Command::Id:
                status = StatusOf(IdJob(station, *o.chip, console));
                break;
            case Command::Verify:
                status = StatusOf(VerifyJob(station, *o.chip, image, console, o.stopOnMismatch));
                break;
            case Command::Blank:
                status = StatusOf(BlankJob(station, *o.chip, console));
                break;
            case Command::Lock:
                status = StatusOf(LockJob(station, *o.chip, o.lockBits, console));
                break;
            case Command::Cwv: {
                ConsoleView view(console, o.stopOnMismatch);
                const CwvOutcome outcome = station.clearWriteVerify(*o.chip, image.bytes, view);
                status = StatusOf(CwvReport(station, image, console, outcome));
                break;
            }
            case Command::Disasm:
            case Command::Production:
                break;
            }
            if (o.command == Command::Write || o.command == Command::Verify || o.command == Command::Cwv)
                ReportByteSum(console, *o.chip, image.bytes);
            console.noteStatus(status);
            CloseBench(bench, console);
        }
    } catch (const ChipFault& fault) {
        // A run that stopped early says what the chip holds now.
        console.error(fault.failure(), FaultText(fault, FaultReader::Cli));
    } catch (const FailureError& e) {
        console.error(e.failure);
    } catch (const std::bad_alloc&) {
        console.error(FailureOf(FailureKind::OutOfMemory));
    } catch (const std::exception& e) {
        console.error(FailureOf(FailureKind::Internal, "", e.what()));
    }
    return FinishRun(o, console, start);
}

} // namespace zandor::cli
