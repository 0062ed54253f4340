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

    // File
    {FailureKind::FileUnreadable, FailureArea::File, "file-unreadable", 2},
    {FailureKind::FileUnwritable, FailureArea::File, "file-unwritable", 2},

    // Image
    {FailureKind::ImageCorrupt, FailureArea::Image, "image-corrupt", 2},

    // Port
    {FailureKind::PortUnavailable, FailureArea::Port, "port-unavailable", 2},

    // Chip
    {FailureKind::ChipStopped, FailureArea::Chip, "chip-stopped", 2},
    {FailureKind::ChipPortFailed, FailureArea::Chip, "chip-port-failed", 2},
    {FailureKind::PulseOverran, FailureArea::Chip, "pulse-overran", 2},
    {FailureKind::VerifyDifferences, FailureArea::Chip, "verify-differences", 1},
    {FailureKind::VerifyStoppedAtDifference, FailureArea::Chip, "verify-stopped-at-difference", 1},
    {FailureKind::NotBlank, FailureArea::Chip, "not-blank", 1},
    {FailureKind::SignatureNamesNoType, FailureArea::Chip, "signature-names-no-type", 2},
    {FailureKind::SignatureOtherType, FailureArea::Chip, "signature-other-type", 1},
    {FailureKind::RefusedNoType, FailureArea::Chip, "refused-signature-names-no-type", 2},
    {FailureKind::RefusedOtherType, FailureArea::Chip, "refused-signature-other-type", 2},
    {FailureKind::ReadBackPartial, FailureArea::Chip, "read-back-partial", 2},
    {FailureKind::ReadBackOutputOnly, FailureArea::Chip, "read-back-output-only", 2},
    {FailureKind::ReadBackSwitchedOff, FailureArea::Chip, "read-back-switched-off", 2},

    // Output
    {FailureKind::OutputClosed, FailureArea::Output, "output-closed", 141},
    {FailureKind::OutputFailed, FailureArea::Output, "output-failed", 2},

    // Disassembler
    {FailureKind::DisassemblerFailed, FailureArea::Disassembler, "disassembler-failed", 2},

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
