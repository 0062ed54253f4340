#pragma once
// The chip commands of zandor-cli: the command layer (ChipSession) runs
// them, as it runs the window's; what the window shows in boxes goes to the
// console, and each job turns the outcome into the exit status.
#include "chip/DevicePart.h"
#include "cli/Console.h"
#include "cli/ImageFile.h"
#include "cli/Session.h"
#include "image/ImageText.h"

namespace zandor::cli {

enum ExitStatus : int { kSuccess = 0, kDifferences = 1, kTrouble = 2 };

// How many bytes that are not FF the blank check lists before it sums up.
inline constexpr size_t kBlankListLimit = 16;

// Clear Chip.
int EraseJob(Session& s, const DevicePart& part, Console& console);
// Write Chip, of the records checked when the file was opened.
int WriteJob(Session& s, const DevicePart& part, const OpenedImage& image, Console& console);
// Read Chip into `out` (replaced by the read-out text).
int ReadJob(Session& s, const DevicePart& part, ImageText& out, Console& console);
// Verify Chip; every differing byte is reported, and with stopOnMismatch the
// first one ends the run (the window's No). kDifferences when any differed.
int VerifyJob(Session& s, const DevicePart& part, const OpenedImage& image, Console& console, bool stopOnMismatch);
// Read Chip, then every byte compared with FF. kDifferences when one is not.
int BlankJob(Session& s, const DevicePart& part, Console& console);
// Lock Chip with the bits 1, 2, 3 as given.
int LockJob(Session& s, const DevicePart& part, const bool (&bits)[3], Console& console);
// Clear-Write-Verify: erase, write and, while the port reads back, verify.
int CwvJob(Session& s, const DevicePart& part, const OpenedImage& image, Console& console, bool stopOnMismatch);

} // namespace zandor::cli
