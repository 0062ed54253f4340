/*
 * Answers three questions about a failure kind: which area it belongs to, what name it has in JSON
 * output and which exit status it leads to. The answers sit side by side in one constant table,
 * and the three public functions read one column each from the row that a shared private lookup
 * finds. A kind without a row gets the answers of the table's last row, so the place of that row
 * matters, while the order of the others changes no answer. Nothing is stored between calls, so
 * the functions can be called in any order.
 */
#include "base/Failure.h"

#include <array>

namespace zandor {
namespace {

// One row of the table, filled by position from the braces, so the order of the members here is
// the order of the values in the rows. A member added at the end and left out of a row still
// compiles and is zero there, which for a number looks like a real value. The members must stay
// usable in constant expressions: the table is constexpr, so it is ready before any code runs,
// even for a lookup made while other static objects are being set up.
struct KindRow {
    // The key of the search. A kind belongs in one row only: the search stops at the first match,
    // so a second row for the same kind would compile and never be read.
    FailureKind kind;
    // Written out in the row because the name does not settle it. "chip-file-locked" belongs to
    // File while "chip-stopped" belongs to Chip, "trace-takes-one-board" to Usage while
    // "trace-unwritable" belongs to Output, and the production-board kinds stand under Port. The
    // headings in the table are only comments, so a row moved under another heading keeps its old
    // area until this value is changed too.
    FailureArea area;
    // Views a string literal, which lives as long as the program, so the text need not be copied.
    // It is not derived from the enumerator and differs from it in places: SRecordNoData is
    // "srec-no-data", PortNoD2xx is "port-no-ftdi-driver" and RefusedNoType is
    // "refused-signature-names-no-type". Renaming an enumerator therefore leaves the JSON output
    // as it was, while changing this text changes what a script reading that output has to look
    // for.
    std::string_view name;   // --json's "kind"
    // No row holds 0, so a failure's status cannot be taken for success. The 141 of OutputClosed
    // is 128 + 13, the way a shell shows a program ended by signal 13, SIGPIPE. Closely related
    // kinds can differ: SignatureOtherType is an answer from the chip and gives 1, whereas
    // RefusedOtherType means that the work was not done and gives 2. A new value has to stay
    // between 1 and 255, because a POSIX parent usually sees only the low eight bits: 256 would
    // arrive as 0.
    int exitStatus;          // zandor-cli's exit status
};

// 1: the chip answered, and not as hoped (differences, not blank, another
// type); 2: the run could not do what was asked; 141: standard output's
// reader went away, as SIGPIPE would end the run.
constexpr KindRow kKinds[] = {
    // Usage
    {FailureKind::UnknownOption, FailureArea::Usage, "unknown-option", 2},
    {FailureKind::OptionTakesNoValue, FailureArea::Usage, "option-takes-no-value", 2},
    {FailureKind::OptionNeedsValue, FailureArea::Usage, "option-needs-value", 2},
    {FailureKind::OptionRepeated, FailureArea::Usage, "option-repeated", 2},
    {FailureKind::BadOptionValue, FailureArea::Usage, "bad-option-value", 2},
    {FailureKind::BadCommandLine, FailureArea::Usage, "bad-command-line", 2},
    {FailureKind::WindowUnknownOption, FailureArea::Usage, "window-unknown-option", 2},
    {FailureKind::WindowOptionNeedsValue, FailureArea::Usage, "window-option-needs-value", 2},
    {FailureKind::WindowEmptyFileName, FailureArea::Usage, "window-empty-file-name", 2},
    {FailureKind::WindowSecondFile, FailureArea::Usage, "window-second-file", 2},
    {FailureKind::TraceTakesOneBoard, FailureArea::Usage, "trace-takes-one-board", 2},
    {FailureKind::SerialOutsideChip, FailureArea::Usage, "serial-outside-chip", 2},
    {FailureKind::SerialOverImage, FailureArea::Usage, "serial-over-image", 2},
    {FailureKind::SerialStartTooLarge, FailureArea::Usage, "serial-start-too-large", 2},

    // File
    {FailureKind::FileUncreatable, FailureArea::File, "file-uncreatable", 2},
    {FailureKind::FileUnwritable, FailureArea::File, "file-unwritable", 2},
    {FailureKind::FileIsFolder, FailureArea::File, "file-is-folder", 2},
    {FailureKind::FolderTakesNoFile, FailureArea::File, "folder-takes-no-file", 2},
    {FailureKind::FileReadOnly, FailureArea::File, "file-read-only", 2},
    {FailureKind::PipeWithoutReader, FailureArea::File, "pipe-without-reader", 2},
    {FailureKind::FileNotWritableKind, FailureArea::File, "file-not-writable-kind", 2},
    {FailureKind::FileHeldOpen, FailureArea::File, "file-held-open", 2},
    {FailureKind::FileUndeletable, FailureArea::File, "file-undeletable", 2},
    {FailureKind::ChipFileFolderUnwritable, FailureArea::File, "chip-file-folder-unwritable", 2},
    {FailureKind::ChipFileNotRegular, FailureArea::File, "chip-file-not-regular", 2},
    {FailureKind::ReadOutKept, FailureArea::File, "read-out-kept", 2},
    {FailureKind::ReadOutLost, FailureArea::File, "read-out-lost", 2},
    {FailureKind::StateFolderUncreatable, FailureArea::File, "state-folder-uncreatable", 2},
    {FailureKind::ScratchFolderUncreatable, FailureArea::File, "scratch-folder-uncreatable", 2},
    {FailureKind::FileUnopenable, FailureArea::File, "file-unopenable", 2},
    {FailureKind::FileUnreadable, FailureArea::File, "file-unreadable", 2},
    {FailureKind::FileNotRegular, FailureArea::File, "file-not-regular", 2},
    {FailureKind::FileTooManyBytes, FailureArea::File, "file-too-many-bytes", 2},
    {FailureKind::FileTooManyLines, FailureArea::File, "file-too-many-lines", 2},
    {FailureKind::FileInUse, FailureArea::File, "file-in-use", 2},
    {FailureKind::FileLockImpossible, FailureArea::File, "file-lock-impossible", 2},
    {FailureKind::FileLockFailed, FailureArea::File, "file-lock-failed", 2},
    {FailureKind::FileUnreplaceable, FailureArea::File, "file-unreplaceable", 2},
    {FailureKind::ChipFileLocked, FailureArea::File, "chip-file-locked", 2},
    {FailureKind::ChipFileUnlockable, FailureArea::File, "chip-file-unlockable", 2},
    {FailureKind::ChipFileUnsaved, FailureArea::File, "chip-file-unsaved", 2},
    {FailureKind::ChipFileUnreadable, FailureArea::File, "chip-file-unreadable", 2},
    {FailureKind::ChipFileCorrupt, FailureArea::File, "chip-file-corrupt", 2},
    {FailureKind::SerialCounterUnusable, FailureArea::File, "serial-counter-unusable", 2},
    {FailureKind::SerialCounterNotRegular, FailureArea::File, "serial-counter-not-regular", 2},
    {FailureKind::SerialCounterUnreadable, FailureArea::File, "serial-counter-unreadable", 2},
    {FailureKind::SerialCounterCorrupt, FailureArea::File, "serial-counter-corrupt", 2},
    {FailureKind::SerialCounterUnadvanced, FailureArea::File, "serial-counter-unadvanced", 2},
    {FailureKind::SerialCounterUsedUp, FailureArea::File, "serial-counter-used-up", 2},
    {FailureKind::SerialNumbersUsedUp, FailureArea::File, "serial-numbers-used-up", 2},
    {FailureKind::StateFolderMissing, FailureArea::File, "state-folder-missing", 2},
    {FailureKind::CounterFolderUncreatable, FailureArea::File, "counter-folder-uncreatable", 2},

    // Image
    {FailureKind::HexNoColon, FailureArea::Image, "hex-no-colon", 2},
    {FailureKind::HexBadDigit, FailureArea::Image, "hex-bad-digit", 2},
    {FailureKind::HexCutShort, FailureArea::Image, "hex-cut-short", 2},
    {FailureKind::HexBadChecksum, FailureArea::Image, "hex-bad-checksum", 2},
    {FailureKind::HexEmptyLine, FailureArea::Image, "hex-empty-line", 2},
    {FailureKind::HexAfterChecksum, FailureArea::Image, "hex-after-checksum", 2},
    {FailureKind::HexUnknownType, FailureArea::Image, "hex-unknown-type", 2},
    {FailureKind::HexBeyondSpace, FailureArea::Image, "hex-beyond-space", 2},
    {FailureKind::HexNotIntelHex, FailureArea::Image, "hex-not-intel-hex", 2},
    {FailureKind::HexNoEndRecord, FailureArea::Image, "hex-no-end-record", 2},
    {FailureKind::HexDataAfterEnd, FailureArea::Image, "hex-data-after-end", 2},
    {FailureKind::HexEndAfterEnd, FailureArea::Image, "hex-end-after-end", 2},
    {FailureKind::HexTextAfterEnd, FailureArea::Image, "hex-text-after-end", 2},
    {FailureKind::HexIllegalPair, FailureArea::Image, "hex-illegal-pair", 2},
    {FailureKind::HexControlSum, FailureArea::Image, "hex-control-sum", 2},
    {FailureKind::HexOverWindowLimit, FailureArea::Image, "hex-over-window-limit", 2},
    {FailureKind::ImageEmpty, FailureArea::Image, "image-empty", 2},
    {FailureKind::ImageAddressConflict, FailureArea::Image, "image-address-conflict", 2},
    {FailureKind::ImageTooLarge, FailureArea::Image, "image-too-large", 2},
    {FailureKind::ImageBeyondChip, FailureArea::Image, "image-beyond-chip", 2},
    {FailureKind::ImageBaseNotZero, FailureArea::Image, "image-base-not-zero", 2},
    {FailureKind::ImageBaseCount, FailureArea::Image, "image-base-count", 2},
    {FailureKind::ImageNotNumber, FailureArea::Image, "image-not-number", 2},
    {FailureKind::ImageChanged, FailureArea::Image, "image-changed", 2},
    {FailureKind::ImageWrongFormat, FailureArea::Image, "image-wrong-format", 2},
    {FailureKind::ImageUnreadableText, FailureArea::Image, "image-unreadable-text", 2},
    {FailureKind::SRecordAfterEnd, FailureArea::Image, "srec-after-end", 2},
    {FailureKind::SRecordNotSRecord, FailureArea::Image, "srec-not-s-record", 2},
    {FailureKind::SRecordNoType, FailureArea::Image, "srec-no-type", 2},
    {FailureKind::SRecordUnknownType, FailureArea::Image, "srec-unknown-type", 2},
    {FailureKind::SRecordReservedType, FailureArea::Image, "srec-reserved-type", 2},
    {FailureKind::SRecordBadDigit, FailureArea::Image, "srec-bad-digit", 2},
    {FailureKind::SRecordOddDigits, FailureArea::Image, "srec-odd-digits", 2},
    {FailureKind::SRecordNoLength, FailureArea::Image, "srec-no-length", 2},
    {FailureKind::SRecordLengthMismatch, FailureArea::Image, "srec-length-mismatch", 2},
    {FailureKind::SRecordTooShort, FailureArea::Image, "srec-too-short", 2},
    {FailureKind::SRecordBadChecksum, FailureArea::Image, "srec-bad-checksum", 2},
    {FailureKind::SRecordBeyondSpace, FailureArea::Image, "srec-beyond-space", 2},
    {FailureKind::SRecordCarriesData, FailureArea::Image, "srec-carries-data", 2},
    {FailureKind::SRecordCountMismatch, FailureArea::Image, "srec-count-mismatch", 2},
    {FailureKind::SRecordNone, FailureArea::Image, "srec-no-records", 2},
    {FailureKind::SRecordNoData, FailureArea::Image, "srec-no-data", 2},
    {FailureKind::BinaryEmpty, FailureArea::Image, "binary-empty", 2},
    {FailureKind::BinaryTooLarge, FailureArea::Image, "binary-too-large", 2},

    // Port
    {FailureKind::PortEmptyName, FailureArea::Port, "port-empty-name", 2},
    {FailureKind::PortSimOptionNotKeyValue, FailureArea::Port, "port-sim-option-not-key-value", 2},
    {FailureKind::PortSimOptionUnknown, FailureArea::Port, "port-sim-option-unknown", 2},
    {FailureKind::PortSimOptionQuoteOpen, FailureArea::Port, "port-sim-option-quote-open", 2},
    {FailureKind::PortSimOptionAfterQuote, FailureArea::Port, "port-sim-option-after-quote", 2},
    {FailureKind::PortSimOptionNoValue, FailureArea::Port, "port-sim-option-no-value", 2},
    {FailureKind::PortSimOptionBadValue, FailureArea::Port, "port-sim-option-bad-value", 2},
    {FailureKind::PortFtdiOptionNotKeyValue, FailureArea::Port, "port-ftdi-option-not-key-value", 2},
    {FailureKind::PortFtdiOptionUnknown, FailureArea::Port, "port-ftdi-option-unknown", 2},
    {FailureKind::PortFtdiOptionQuoteOpen, FailureArea::Port, "port-ftdi-option-quote-open", 2},
    {FailureKind::PortFtdiOptionAfterQuote, FailureArea::Port, "port-ftdi-option-after-quote", 2},
    {FailureKind::PortFtdiOptionNoValue, FailureArea::Port, "port-ftdi-option-no-value", 2},
    {FailureKind::PortFtdiOptionBadValue, FailureArea::Port, "port-ftdi-option-bad-value", 2},
    {FailureKind::PortUnplugWithoutSim, FailureArea::Port, "port-unplug-without-sim", 2},
    {FailureKind::PortVcdNotSim, FailureArea::Port, "port-vcd-not-sim", 2},
    {FailureKind::PortNoneFound, FailureArea::Port, "port-none-found", 2},
    {FailureKind::PortNoSuchPort, FailureArea::Port, "port-no-such-port", 2},
    {FailureKind::PortNoDriver, FailureArea::Port, "port-no-driver", 2},
    {FailureKind::PortKernelKnowsNone, FailureArea::Port, "port-kernel-knows-none", 2},
    {FailureKind::PortNoPermission, FailureArea::Port, "port-no-permission", 2},
    {FailureKind::PortBusy, FailureArea::Port, "port-busy", 2},
    {FailureKind::PortNotAvailable, FailureArea::Port, "port-not-available", 2},
    {FailureKind::PortCannotOpen, FailureArea::Port, "port-cannot-open", 2},
    {FailureKind::PortNoEcho, FailureArea::Port, "port-no-echo", 2},
    {FailureKind::PortNotParallel, FailureArea::Port, "port-not-parallel", 2},
    {FailureKind::PortNoIoDll, FailureArea::Port, "port-no-io-dll", 2},
    {FailureKind::PortIoDllIncomplete, FailureArea::Port, "port-io-dll-incomplete", 2},
    {FailureKind::PortIoDriverNotStarted, FailureArea::Port, "port-io-driver-not-started", 2},
    {FailureKind::PortNothingAnswers, FailureArea::Port, "port-nothing-answers", 2},
    {FailureKind::PortPartlyReadsBack, FailureArea::Port, "port-partly-reads-back", 2},
    {FailureKind::PortNoBoard, FailureArea::Port, "port-no-board", 2},
    {FailureKind::ProductionBoardUnusable, FailureArea::Port, "production-board-unusable", 2},
    {FailureKind::ProductionNoBoardLeft, FailureArea::Port, "production-no-board-left", 2},
    {FailureKind::ProductionBoardOut, FailureArea::Port, "production-board-out", 2},
    {FailureKind::ProductionBoardReadsNotBack, FailureArea::Port, "production-board-reads-not-back", 2},
    {FailureKind::PortNoAdapter, FailureArea::Port, "port-no-adapter", 2},
    {FailureKind::PortNoFtdiLibrary, FailureArea::Port, "port-no-ftdi-library", 2},
    {FailureKind::PortUsbUnsearchable, FailureArea::Port, "port-usb-unsearchable", 2},
    {FailureKind::PortNoD2xx, FailureArea::Port, "port-no-ftdi-driver", 2},
    {FailureKind::PortD2xxTooOld, FailureArea::Port, "port-ftdi-driver-too-old", 2},
    {FailureKind::PortD2xxListFailed, FailureArea::Port, "port-ftdi-driver-list-failed", 2},
    {FailureKind::PortNoMatchingAdapter, FailureArea::Port, "port-no-matching-adapter", 2},
    {FailureKind::PortAdapterNeedsFt232h, FailureArea::Port, "port-adapter-no-open-drain", 2},
    {FailureKind::PortAdapterNoPermission, FailureArea::Port, "port-adapter-no-permission", 2},
    {FailureKind::PortAdapterBusy, FailureArea::Port, "port-adapter-busy", 2},
    {FailureKind::PortAdapterCannotOpen, FailureArea::Port, "port-adapter-cannot-open", 2},
    {FailureKind::PortAdapterNoMpsse, FailureArea::Port, "port-adapter-no-mpsse", 2},
    {FailureKind::PortAdapterOutOfStep, FailureArea::Port, "port-adapter-out-of-step", 2},
    {FailureKind::PortAdapterLost, FailureArea::Port, "port-adapter-lost", 2},
    {FailureKind::PortAccessFailed, FailureArea::Port, "port-access-failed", 2},
    {FailureKind::PortSimRecordUncreatable, FailureArea::Port, "port-sim-record-uncreatable", 2},
    {FailureKind::PortSimRecordUnwritable, FailureArea::Port, "port-sim-record-unwritable", 2},
    {FailureKind::PortSimChipNotKept, FailureArea::Port, "port-sim-chip-not-kept", 2},
    {FailureKind::PortSimChipMismatch, FailureArea::Port, "port-sim-chip-mismatch", 2},
    {FailureKind::PortSimUnknownChip, FailureArea::Port, "port-sim-unknown-chip", 2},
    {FailureKind::PortSimUnusable, FailureArea::Port, "port-sim-unusable", 2},

    // Chip
    {FailureKind::ChipStopped, FailureArea::Chip, "chip-stopped", 2},
    {FailureKind::ChipPortFailed, FailureArea::Chip, "chip-port-failed", 2},
    {FailureKind::PulseOverran, FailureArea::Chip, "pulse-overran", 2},
    {FailureKind::SignatureNamesNoType, FailureArea::Chip, "signature-names-no-type", 2},
    {FailureKind::RefusedNoType, FailureArea::Chip, "refused-signature-names-no-type", 2},
    {FailureKind::RefusedOtherType, FailureArea::Chip, "refused-signature-other-type", 2},
    {FailureKind::ReadBackPartial, FailureArea::Chip, "read-back-partial", 2},
    {FailureKind::ReadBackOutputOnly, FailureArea::Chip, "read-back-output-only", 2},
    {FailureKind::ReadBackSwitchedOff, FailureArea::Chip, "read-back-switched-off", 2},
    {FailureKind::VerifyDifferences, FailureArea::Chip, "verify-differences", 1},
    {FailureKind::VerifyStoppedAtDifference, FailureArea::Chip, "verify-stopped-at-difference", 1},
    {FailureKind::NotBlank, FailureArea::Chip, "not-blank", 1},
    {FailureKind::SignatureOtherType, FailureArea::Chip, "signature-other-type", 1},

    // Output
    {FailureKind::OutputClosed, FailureArea::Output, "output-closed", 141},
    {FailureKind::OutputFailed, FailureArea::Output, "output-failed", 2},
    {FailureKind::TraceUnwritable, FailureArea::Output, "trace-unwritable", 2},
    {FailureKind::TraceUnfinished, FailureArea::Output, "trace-unfinished", 2},
    {FailureKind::LogUnwritable, FailureArea::Output, "log-unwritable", 2},
    {FailureKind::LogLineUnwritten, FailureArea::Output, "log-line-unwritten", 2},

    // Disassembler
    {FailureKind::DisassemblerMissing, FailureArea::Disassembler, "disassembler-missing", 2},
    {FailureKind::DisassemblerUnstarted, FailureArea::Disassembler, "disassembler-unstarted", 2},
    {FailureKind::DisassemblerFailed, FailureArea::Disassembler, "disassembler-failed", 2},
    {FailureKind::DisassemblerNoListing, FailureArea::Disassembler, "disassembler-no-listing", 2},
    {FailureKind::DisassemblerFileUnopenable, FailureArea::Disassembler, "disassembler-file-unopenable", 2},
    {FailureKind::DisassemblerFileUnreadable, FailureArea::Disassembler, "disassembler-file-unreadable", 2},
    {FailureKind::DisassemblerFileTooLarge, FailureArea::Disassembler, "disassembler-file-too-large", 2},
    {FailureKind::DisassemblerHexLine, FailureArea::Disassembler, "disassembler-hex-line", 2},
    {FailureKind::DisassemblerHexText, FailureArea::Disassembler, "disassembler-hex-text", 2},
    {FailureKind::DisassemblerControlLine, FailureArea::Disassembler, "disassembler-control-line", 2},
    {FailureKind::DisassemblerListingUnwritable, FailureArea::Disassembler, "disassembler-listing-unwritable", 2},
    {FailureKind::DisassemblerScratch, FailureArea::Disassembler, "disassembler-scratch", 2},

    // Program
    {FailureKind::OutOfMemory, FailureArea::Program, "out-of-memory", 2},
    {FailureKind::Internal, FailureArea::Program, "internal", 2},
};

// Searches from the top and compares kinds, not positions, so the rows need not follow the order
// or the numbering of the enumerators. VerifyDifferences, for example, passes the Usage, File,
// Image and Port rows and stops at the Chip row that holds "verify-differences" and 1. The result
// refers to the table itself, which has static storage, so it stays valid after the return. There
// is no result for "not found": a caller cannot tell a missing row from the Internal one.
const KindRow& RowOf(FailureKind kind)
{
    // The row has to be taken by reference, because the function returns a reference to it. A loop
    // variable taken by value would be a copy that is gone once the function returns, and the
    // caller would read a dead object.
    for (const KindRow& row : kKinds)
        if (row.kind == kind)
            return row;
    // std::size counts the elements, so subtracting one gives the index of the last row, whatever
    // that row is. New rows therefore go above Internal. Were NotBlank the last row, a kind
    // without a row would be reported as "not-blank" with status 1, as if the chip had answered.
    // As the table stands, such a kind comes out as Program, "internal" and 2. The compiler does
    // not notice a missing row, so an enumerator and its row have to be added together.
    return kKinds[std::size(kKinds) - 1];   // Internal; a test checks every kind has its row
}

} // namespace

// Returns a copy of the area, which the caller can use to treat related kinds alike without
// listing them. Program is the answer for OutOfMemory and Internal, and also for a kind without a
// row.
FailureArea AreaOf(FailureKind kind) { return RowOf(kind).area; }
// The view may be kept, since it points at a literal and not at anything made for this call. A
// kind without a row gives "internal", the same text as a real Internal failure, so the name alone
// does not tell the two apart.
std::string_view KindName(FailureKind kind) { return RowOf(kind).name; }
// Goes by the kind alone; the port or the cause that a Failure carries plays no part. PortNoBoard
// gives 2 whatever kept the real port from opening, NotBlank gives 1 and OutputClosed gives 141.
// The function takes one kind, so where a run has several failures the caller has to choose which
// of them decides the status.
int ExitStatusOf(FailureKind kind) { return RowOf(kind).exitStatus; }

} // namespace zandor
