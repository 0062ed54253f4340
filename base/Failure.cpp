#include "base/Failure.h"

#include <array>

namespace zandor {
namespace {

struct KindRow {
    FailureKind kind;
    FailureArea area;
    std::string_view name;   // --json's "kind"
    int exitStatus;          // zandor-cli's exit status
};

// 1: the chip answered, and not as hoped (differences, not blank, another
// type); 2: the run could not do what was asked; 141: standard output's
// reader went away, as SIGPIPE would end the run.
constexpr KindRow kKinds[] = {
    // Usage
    {FailureKind::BadUsage, FailureArea::Usage, "bad-usage", 2},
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
    {FailureKind::FileUnreadable, FailureArea::File, "file-unreadable", 2},

    // Image
    {FailureKind::ImageCorrupt, FailureArea::Image, "image-corrupt", 2},

    // Port
    {FailureKind::PortUnavailable, FailureArea::Port, "port-unavailable", 2},

    // Chip
    {FailureKind::VerifyDifferences, FailureArea::Chip, "verify-differences", 1},

    // Output
    {FailureKind::OutputClosed, FailureArea::Output, "output-closed", 141},
    {FailureKind::OutputFailed, FailureArea::Output, "output-failed", 2},
    {FailureKind::TraceUnwritable, FailureArea::Output, "trace-unwritable", 2},

    // Disassembler
    {FailureKind::DisassemblerMissing, FailureArea::Disassembler, "disassembler-missing", 2},
    {FailureKind::DisassemblerUnstarted, FailureArea::Disassembler, "disassembler-unstarted", 2},
    {FailureKind::DisassemblerFailed, FailureArea::Disassembler, "disassembler-failed", 2},
    {FailureKind::DisassemblerScratch, FailureArea::Disassembler, "disassembler-scratch", 2},

    // Program
    {FailureKind::OutOfMemory, FailureArea::Program, "out-of-memory", 2},
    {FailureKind::Internal, FailureArea::Program, "internal", 2},
};

const KindRow& RowOf(FailureKind kind)
{
    for (const KindRow& row : kKinds)
        if (row.kind == kind)
            return row;
    return kKinds[std::size(kKinds) - 1];   // Internal; a test checks every kind has its row
}

} // namespace

FailureArea AreaOf(FailureKind kind) { return RowOf(kind).area; }
std::string_view KindName(FailureKind kind) { return RowOf(kind).name; }
int ExitStatusOf(FailureKind kind) { return RowOf(kind).exitStatus; }

} // namespace zandor
