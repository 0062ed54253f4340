#pragma once
// How anything the programs do fails, as one value: a kind from the one list
// below, and the facts of that failure (the file, its line and column, the
// address, the port, the system's error). The layer that fails fills in what
// it knows and says nothing; words/FailureWords.h words it, once for the
// window (its own texts) and once for zandor-cli. zandor-cli's exit status and
// the stable name --json gives each failure follow from the kind through the
// one table in base/Failure.cpp. No caller takes a message apart again: what
// it needs to know is a field here.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zandor {

// Which part of the programs a kind belongs to: words/ words each area in a
// file of its own.
enum class FailureArea { Usage, File, Image, Port, Chip, Output, Disassembler, Program };

// Every way a run can fail. Each kind's comment says which fields it fills.
enum class FailureKind {
    // ---- Usage: the command line, --port's KEY=VALUE lists, the window's options
    UnknownOption,       // found: the word as given ("--chp", "-x")
    OptionTakesNoValue,  // option: as given ("--json")
    OptionNeedsValue,    // option: as given ("-p", "--chip")
    OptionRepeated,      // option: its long name
    BadOptionValue,      // option: its long name, found: the value, detail: what the option takes, as its parser says it
    BadCommandLine,      // found: the word concerned ("" for none), detail: what is wrong with the command and its arguments
    WindowUnknownOption, // found: the word as given
    WindowOptionNeedsValue, // option: as given
    WindowEmptyFileName, // nothing
    WindowSecondFile,    // path: the file named first, found: the second
    TraceTakesOneBoard,  // option: "--trace", given to a production run of more than one board
    // Where a production run's serial number goes (--serial SPEC); option: "--serial SPEC":
    SerialOutsideChip,   // option, address: its first byte, count: its bytes, expected: the chip's memory
                         // (bytes), detail: the chip type's name
    SerialOverImage,     // option, address: the first of its bytes the image gives, actual: the image's byte there
    SerialStartTooLarge, // option, count: the --serial-start given, expected: the largest number SPEC holds

    // ---- File: reading, writing, locking, replacing files
    // The user's files as the safe writer (platform/SafeWrite.h) finds them:
    FileUncreatable,     // path, systemError (detail: the reason when the system gave no code)
    FileUnwritable,      // path, systemError (detail: the reason when the system gave no code)
    FileIsFolder,        // path: a folder stands where the file should be
    FolderTakesNoFile,   // path, otherPath: its folder, systemError
    FileReadOnly,        // path
    PipeWithoutReader,   // path: a pipe nobody reads from
    FileNotWritableKind, // path: neither a regular file, a pipe nor a character device
    FileHeldOpen,        // path: another program holds it open and does not let it be replaced (Windows)
    FileUndeletable,     // path, detail: the system's account (the window's marker files)
    // The simulated board's chip file (--port sim:file=PATH), before the port is opened:
    ChipFileFolderUnwritable, // port: the --port value, path, otherPath: its folder, systemError: the C library's errno (on Windows too)
    ChipFileNotRegular,       // port, path: something else than a file stands there
    // A long command's read-out that its file could not take at the end:
    ReadOutKept,         // path: the file it was for, otherPath: where it is kept, cause: why the file took it not
    ReadOutLost,         // path, cause: as ReadOutKept; otherPath: the last place tried ("" none), systemError
    // The program's own folders:
    StateFolderUncreatable,   // path: the folder for the window's markers, detail: the system's account
    ScratchFolderUncreatable, // path: the folder it was to be made in, systemError (0: the system said nothing)
    // A file read whole (an image, the window's listing): the C library's
    // errno, worded by strerror on every system, as the reading found it:
    FileUnopenable,      // path, systemError: errno of the open ("Is a directory" for a folder)
    FileUnreadable,      // path, systemError: errno of the read ("-": standard input, 0 when unknown)
    FileNotRegular,      // path: a device or a socket, which would be read for ever
    FileTooManyBytes,    // path, expected: the largest image (bytes), count: the most bytes read
                         // (unset: refused by its size alone, before the limit is named)
    FileTooManyLines,    // path, expected: the largest image (bytes), count: the most lines read
    // A lock file beside the file it guards (platform/FileLock.h):
    FileInUse,           // path: the file guarded, otherPath: the lock file, found: the holder's
                         // process number as its lock file gives it ("" when unknown)
    FileLockImpossible,  // path, otherPath, systemError: no lock file can be made there
    FileLockFailed,      // path, otherPath, systemError (detail: the reason when the system gave no code)
    // A file of the program's own replaced in one step (platform/SafeWrite.h):
    FileUnreplaceable,   // path, otherPath: the new file that was to take its place, systemError (detail
                         // when the system gave no code)
    // The simulated board's chip file, as the board uses it:
    ChipFileLocked,      // as FileInUse, path: the chip file
    ChipFileUnlockable,  // as FileLockFailed, path: the chip file
    ChipFileUnsaved,     // as FileUnreplaceable, path: the chip file
    // The simulated board's chip file, as the board reads it (sim/ChipFile.h):
    ChipFileUnreadable,  // path, systemError (detail: the reason when there is no code: "too large for a chip")
    ChipFileCorrupt,     // path, line, detail: what is wrong in that line, as the simulated board says it
    // A production run's serial counter file (cli/SerialCounter.h); path: the counter file:
    SerialCounterUnusable,   // path, cause: the lock's or the first write's failure (FileInUse,
                             // FileLockImpossible, FileLockFailed, FileUnreplaceable)
    SerialCounterNotRegular, // path: something else than a file stands there
    SerialCounterUnreadable, // path: the file could not be read through
    SerialCounterCorrupt,    // path, line (1), found: the text it holds instead of "next N" (its first line)
    SerialCounterUnadvanced, // path, cause: why it could not be replaced (FileUnreplaceable); no chip of the
                             // round was touched
    SerialCounterUsedUp,     // path, count: the number the file names, option: "--serial SPEC", expected: the
                             // largest number SPEC holds
    SerialNumbersUsedUp,     // count: the round's last number, option: "--serial SPEC" (it does not fit)
    StateFolderMissing,      // nothing: no per-user state folder ($HOME is not set) for the counter file
    CounterFolderUncreatable,// path: the per-user state folder, detail: the system's account

    // ---- Image: the text of an Intel HEX (or S-record, binary) file
    // One record line, as the one reader (image/HexRecords.h) finds it:
    HexNoColon,          // path, line, column (1), found: the first character
    HexBadDigit,         // path, line, column, found: the character that is no hex digit
    HexCutShort,         // path, line, count: bytes the line holds, expected: bytes its count asks (unset: the count itself is cut)
    HexBadChecksum,      // path, line, actual: the record's checksum, expected: what its bytes give
    HexEmptyLine,        // path, line: a blank line before the end record
    HexAfterChecksum,    // path, line, column: the first character after a sound record's checksum
    HexUnknownType,      // path, line, actual: the record type
    HexBeyondSpace,      // path, line, address: the first address beyond FFFF
    // The text as a whole:
    HexNotIntelHex,      // path, line: the first line that is not blank, found: its first character
    HexNoEndRecord,      // path, line: the text's last line
    HexDataAfterEnd,     // path, line, otherLine: the end record's line
    HexEndAfterEnd,      // path, line, otherLine: the first end record's line
    HexTextAfterEnd,     // path, line, otherLine: the end record's line, found: the text's first character
    // What the window's Open check (image/IntelHexCheck.h) says, pair by pair:
    HexIllegalPair,      // path, line, found: the pair as the check read it ("G0", "\r\n", "")
    HexControlSum,       // path, line: the record's checksum pair is not what its pairs give
    HexOverWindowLimit,  // path, count: the code bytes of the data records (more than 4096)
    // The image's bytes against the file and the chip:
    ImageEmpty,          // path: nothing in the file but blank lines, or nothing at all
    ImageAddressConflict,// path, line, otherLine: the line that gave it first, address, actual: the value now, expected: the value before
    ImageTooLarge,       // path, count: bytes the image gives, expected: the chip's memory, detail: the chip type's name ("": no chip named)
    ImageBeyondChip,     // path, line, address: the first address the chip lacks, expected: its memory, detail: the chip type's name
    ImageBaseNotZero,    // path, line, actual: the record type (02, 04), detail: the chip type's name
    ImageBaseCount,      // path, line, actual: the record type, count: its data bytes (a base takes 2)
    ImageNotNumber,      // path, found: the pair as the walk read it ("$G0"): the walk would stop on it
    ImageChanged,        // path: the file changed while it was read
    // Other formats and the reading of the file, as their readers word them:
    ImageWrongFormat,    // path, found: the format the contents hold ("ihex", "srec", "bin"; "" for the file a
                         // read writes, which has none yet), option: the --format given ("" when the name alone
                         // says it), detail: the format the name stands for ("" none), otherPath: the name to
                         // use instead ("" when --format chose against the contents)
    ImageUnreadableText, // path, found: the UTF-16 text's byte order ("little-endian", "big-endian"; it has a
                         // byte order mark: text without one is ASCII and always decodes), and why it does
                         // not decode: count: its bytes, an odd number (the last character cut short), or
                         // address: the byte where half of a character (a lone surrogate) stands
    // A Motorola S-record file, as its reader (image/ImageFormats.h) finds it; path, line: the record's
    // (an address given two values is ImageAddressConflict):
    SRecordAfterEnd,     // path, line, otherLine: the end record's line
    SRecordNotSRecord,   // path, line, found: the line's first character
    SRecordNoType,       // path, line: nothing after its 'S'
    SRecordUnknownType,  // path, line, found: the character after 'S', which is no type digit
    SRecordReservedType, // path, line, found: the record's type ("S4")
    SRecordBadDigit,     // path, line, found: the character that is no hex digit
    SRecordOddDigits,    // path, line, count: the hex digits after the type
    SRecordNoLength,     // path, line: no length byte after the type
    SRecordLengthMismatch, // path, line, expected: the bytes its length byte says follow, actual: the bytes it has
    SRecordTooShort,     // path, line, found: the type, expected: the bytes it needs after the length byte, actual: its length byte
    SRecordBadChecksum,  // path, line, actual: the record's checksum, expected: what its bytes give
    SRecordBeyondSpace,  // path, line, found: the type (S1, S2, S3: how wide its address is), address: its first, count: its data bytes
    SRecordCarriesData,  // path, line, found: the type of a count or end record that holds data
    SRecordCountMismatch,// path, line, found: the type, actual: the data records it counts, expected: those before it
    SRecordNone,         // path: the file holds no S-records
    SRecordNoData,       // path: the file holds no data records (S1, S2, S3)
    BinaryEmpty,         // path
    BinaryTooLarge,      // path, count: the file's bytes, expected: the most a chip takes

    // ---- Port: finding, opening and keeping a board. `port` is the --port
    // value the user gave, filled in by the one who opened it.
    // The --port value and its KEY=VALUE list (sim:, ftdi:):
    PortEmptyName,           // nothing but port: "" (no backend takes it)
    // A KEY=VALUE list, of the simulated board (sim:) or the USB adapter (ftdi:):
    PortSimOptionNotKeyValue,    // found: the item as given
    PortSimOptionUnknown,        // option: the key, detail: the keys it takes ("chip, file, ...")
    PortSimOptionQuoteOpen,      // option: the key whose quoted value has no closing quote
    PortSimOptionAfterQuote,     // option: the key whose value goes on after its closing quote
    PortSimOptionNoValue,        // option: the key given an empty value
    PortSimOptionBadValue,       // option: the key, found: the value; for fault=, detail: the form it
                                 // began ("nochip@", "stuck:D", "droppulse:", "stall:"; "" none of them)
    PortFtdiOptionNotKeyValue,   // as the sim: ones
    PortFtdiOptionUnknown,
    PortFtdiOptionQuoteOpen,
    PortFtdiOptionAfterQuote,
    PortFtdiOptionNoValue,
    PortFtdiOptionBadValue,
    PortUnplugWithoutSim,    // nothing: unplug= given to a real adapter
    PortVcdNotSim,           // nothing: --vcd given with a board that is not simulated
    // The parallel port (libieee1284 on Linux, InpOut32 on Windows):
    PortNoneFound,           // nothing: libieee1284 lists no port
    PortNoSuchPort,          // found: the name asked for; cause: what the system's view tells beside it
    PortNoDriver,            // detail: the port the kernel knows ("" when no parallel port driver is loaded)
    PortKernelKnowsNone,     // nothing: the driver is loaded, the kernel knows no port
    PortNoPermission,        // path: the device node (/dev/parport0)
    PortBusy,                // path: the device node, detail: who holds it ("process 1234 (cupsd)", "" unseen),
                             // option: "lp" when the printer driver is loaded
    PortNotAvailable,        // path: the port tried (libieee1284's E1284_NOTAVAIL)
    PortCannotOpen,          // path: the port tried, systemError, or actual: libieee1284's error code
    PortNoEcho,              // path: the port guessed at a standard address, which does not read back
    PortNotParallel,         // found: the name (Windows: not lpt1..3 nor a base address)
    PortNoIoDll,             // nothing (Windows: inpoutx64.dll not found)
    PortIoDllIncomplete,     // nothing (Windows: inpoutx64.dll without Out32 and Inp32)
    PortIoDriverNotStarted,  // nothing (Windows: the DLL's kernel driver did not start)
    PortNothingAnswers,      // port, detail: the port as it describes itself ("parport0 at 0x378"),
                             // count: the registers that do not read back (1: data; 2: data and control)
    PortPartlyReadsBack,     // nothing: the probe read back neither FF nor 03 (the pull-ups missing?)
    PortNoBoard,             // cause (and its fields): why no real board opened, so the run would have
                             // gone to the simulated board; port: the board's --port value when a run
                             // names it (production), "" for a single command
    // A board of a production run (zandor-cli production), found before any chip; port: its --port value:
    ProductionBoardUnusable,   // port, cause: why it cannot be used (it did not open, no real board, nothing
                               // answers at its address), a Port kind with its fields
    ProductionNoBoardLeft,     // nothing: every board of the run is out
    ProductionBoardOut,        // port, count: the board's number (1, 2, ...), cause: why it takes no more chips
    ProductionBoardReadsNotBack, // port, cause: why it cannot read back what the chip drives, which every
                                 // chip's verification needs (PortPartlyReadsBack, ReadBackOutputOnly, ReadBackSwitchedOff)
    // The USB adapter (FT232H, FT2232H):
    PortNoAdapter,           // nothing: no FT232H or FT2232H is plugged in
    PortNoFtdiLibrary,       // nothing: libftdi could not start
    PortUsbUnsearchable,     // detail: libftdi's account
    PortNoD2xx,              // nothing (Windows: ftd2xx.dll not found)
    PortD2xxTooOld,          // detail: the calls ftd2xx.dll lacks ("FT_SetBitMode, FT_Read")
    PortD2xxListFailed,      // detail: the driver's status ("I/O error")
    PortNoMatchingAdapter,   // found: the adapters present ("FT232H A1B2, FT2232H"); what was asked:
                             // option: serial=, detail: desc=, count: index= (unset when not given)
    // actual: the adapter's USB product (0x6014 FT232H, 0x6010 FT2232H), found: its serial:
    PortAdapterNeedsFt232h,  // actual, found: drive=opendrain on an FT2232H
    PortAdapterNoPermission, // path: the adapter's device file (/dev/bus/usb/001/007)
    PortAdapterBusy,         // actual, found, detail: libftdi's account
    PortAdapterCannotOpen,   // actual, found, detail: libftdi's account
    PortAdapterNoMpsse,      // actual, found, detail: the link's account
    PortAdapterOutOfStep,    // actual, found, detail: the two bytes it answered a bad command with ("250 170")
    // A board that stops answering; who did is the kind:
    PortAdapterLost,         // the USB adapter; detail: the link's account (libftdi's words, "no answer
                             // within 0.5 s"); actual, found: the adapter when it was lost at its start
    PortAccessFailed,        // the parallel port; option: the access ("read-data", "write-data", "write-control", "direction"),
                             // systemError, or actual: libieee1284's error code
    // The simulated board's records: its log and value-change dump, its chip's file
    // (the trace of the port's traffic is the Output area's TraceUnwritable):
    PortSimRecordUncreatable,// path, option: its key ("log", "vcd"), systemError
    PortSimRecordUnwritable, // path, option: its key ("log", "vcd"), systemError
    PortSimChipNotKept,      // path: the chip file, cause: why the save failed (ChipFileUnsaved)
    // The simulated board:
    PortSimChipMismatch,     // path: the chip file, found: the chip it holds, detail: the chip asked for
    PortSimUnknownChip,      // found: the chip name
    PortSimUnusable,         // path: the file, cause: why the board cannot use it (ChipFileUnreadable,
                             // ChipFileCorrupt, or the lock's ChipFileLocked, ChipFileUnlockable)

    // ---- Chip: what the chip or its signature says, and the command that ended early
    // A command that ended early (chip/ChipFault.h, which adds the stage and
    // what the chip holds):
    ChipStopped,         // nothing: the user asked the run to end; the closing sequence has run
    ChipPortFailed,      // cause: the port's failure (PortAccessFailed, PortAdapterLost, ...), with its fields
    PulseOverran,        // address: the byte whose pulse overran, actual: how long its last pulse lasted (ns)
    // The verdicts of zandor-cli's chip commands; option: the command ("verify", "cwv", "update", "write"):
    VerifyDifferences,   // option, address: the first differing byte, expected (file), actual (chip), count: how
                         // many ("" count: the verification said so without naming a byte)
    VerifyStoppedAtDifference,   // option, address, expected, actual: the first differing byte, where
                                 // --stop-on-mismatch ended the verification
    NotBlank,            // address: the first byte that is not FF, actual: its value, count: how many are not FF
    // The signature (bytes packed as SignatureValue in chip/ChipFindings.h: actual, count: how many bytes,
    // address: where they were read, expected: --chip's signature, packed the same way):
    SignatureNamesNoType,        // id: the bytes name no type (all FF, unknown bytes, none read)
    SignatureOtherType,          // id: the bytes name another type than --chip
    // What stops a chip command before the chip is touched; option: the command (or "--check-id"):
    RefusedNoType,               // the signature read first names no type: address, actual, count, expected
    RefusedOtherType,            // the signature read first names another type: actual, count, expected
    ReadBackPartial,             // the port reads back only partly (no pull-ups): nothing read can be trusted
    ReadBackOutputOnly,          // the port cannot read back (the probe read back 03)
    ReadBackSwitchedOff,         // reading back is switched off (--no-bidi)

    // ---- Output: standard output and the run's own records
    OutputClosed,        // nothing: the reader of standard output went away
    OutputFailed,        // path ("" for standard output), systemError, command: the command that wrote ("read", "disasm"; "" for messages)
    TraceUnwritable,     // path: the --trace file that cannot be made, systemError: the C library's errno (on Windows too)
    TraceUnfinished,     // path, systemError as TraceUnwritable: a write to the trace failed during the run
    LogUnwritable,       // path: the production log, detail: why it cannot be appended to (before any chip)
    LogLineUnwritten,    // path: the production log, detail: why a chip's line did not reach it (the run ends)

    // ---- Disassembler: d51's control file and listing
    DisassemblerMissing,    // detail: the places looked at, joined with " and "
    DisassemblerUnstarted,  // path: d51.exe
    DisassemblerFailed,     // path: the image file, detail: d51.exe's own account of a fault that concerns none of its files
    DisassemblerNoListing,  // path: the image file; d51.exe made no listing and left no record of why
    // What d51.exe's failure record (d51/FailureRecord.h) says. path: the
    // user's file it concerns (the image file, or its FILE.ctl; "" with
    // option "--entry" for a control file made of --entry alone):
    DisassemblerFileUnopenable,  // path, detail: d51.exe's words for the system's reason
    DisassemblerFileUnreadable,  // path, detail: as DisassemblerFileUnopenable ("it is a directory")
    DisassemblerFileTooLarge,    // path
    DisassemblerHexLine,         // path, line, column and found (a character out of place), detail: d51.exe's words for the fault
    DisassemblerHexText,         // path, detail: what is wrong with the text as a whole (empty, no end record)
    DisassemblerControlLine,     // path (or option), line, detail: d51.exe's words for what is wrong on the line
    DisassemblerListingUnwritable, // path: the listing's name in the scratch folder, detail: d51.exe's words for the reason
    DisassemblerScratch,    // path: the folder it was to be made in; what zandor-cli hands d51.exe could not be written

    // ---- Program: what is nobody's input
    OutOfMemory,         // nothing
    Internal,            // detail: what() of an exception no layer turned into a kind
};

struct Failure {
    FailureKind kind = FailureKind::Internal;
    std::string path{};                     // the file it concerns ("-": standard input or output)
    std::optional<size_t> line{};           // 1-based line of that file
    std::optional<size_t> column{};         // 1-based column of that line
    std::optional<size_t> otherLine{};      // the other line a kind names (the first to give an address)
    std::optional<uint32_t> address{};      // the chip or image address
    std::optional<int64_t> expected{};      // the value it should have had (a checksum, the file's byte, a size)
    std::optional<int64_t> actual{};        // the value it had
    std::optional<int64_t> count{};         // how many (bytes, records, differing bytes)
    std::string port{};                     // the --port value or the port's name
    std::string option{};                   // the option or KEY it concerns ("--chip", "file")
    std::string command{};                  // the command it ended or refused, as its line begins ("verify", "cwv", "--check-id")
    std::string found{};                    // what stood there, as the user wrote it ("Z", "$G0")
    int systemError = 0;                  // errno on POSIX, GetLastError() on Windows; 0: none
    std::string detail{};                   // an account from outside the programs (a library's message)
    std::string otherPath{};                // a second file or folder the kind names (the folder, a kept copy)
    // The failure that led to this one (the write a kept read-out stands in for); null for none.
    std::shared_ptr<const Failure> cause{};
};

// A failure thrown through layers that cannot return it.
class FailureError : public std::exception {
public:
    explicit FailureError(Failure f) : failure(std::move(f)) {}
    Failure failure;
    // A front-end words the failure (words/FailureWords.h); this is only for
    // a catch that knows nothing of kinds.
    const char* what() const noexcept override { return "zandor failure"; }
};

// The one table: each kind's area, its stable name (--json's "kind", never
// changed once given) and zandor-cli's exit status for it.
FailureArea AreaOf(FailureKind kind);
std::string_view KindName(FailureKind kind);
int ExitStatusOf(FailureKind kind);

} // namespace zandor
