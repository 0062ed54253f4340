#pragma once
// The chip commands of zandor-cli: the command layer (ChipStation) runs
// them, as it runs the window's; zandor-cli says in its own words what each
// did (the window's boxes keep theirs), from the outcome the command layer
// returns (chip/ChipCommands.h), and returns its verdict as a failure whose
// kind gives the exit status. A command that is one call of the station (cwv) is called
// by the command line's dispatch itself, with a report of its outcome.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/Failure.h"
#include "chip/ChipCommands.h"
#include "chip/DevicePart.h"
#include "cli/Console.h"
#include "cli/ImageFile.h"
#include "cli/SetUp.h"
#include "image/ImageText.h"
#include "words/ChipWords.h"

namespace zandor::cli {

enum ExitStatus : int { kSuccess = 0, kDifferences = 1, kTrouble = 2 };

// The console side of a chip command: the progress bar while a walk runs,
// the differing bytes one a line (when the verification ends, by address;
// the first kMismatchListLimit and a count of the rest unless -v), and
// Ctrl-C taken as a stop request. With `stopOnMismatch` the first differing
// byte ends the verification. Each command says what happened in its own
// words.
class ConsoleView : public CommandUi {
public:
    ConsoleView(Console& console, bool stopOnMismatch) : console_(console), stopOnMismatch_(stopOnMismatch) {}

    void stageBegins(Stage stage) override;
    void progress(Stage, uint32_t done, uint32_t total) override;
    bool mismatch(uint16_t address, uint8_t chipByte, uint8_t fileByte) override;
    void stageEnds(Stage stage, const StageEnd& end) override;
    bool stopRequested() override;

private:
    Console& console_;
    bool stopOnMismatch_;
    size_t firstMismatch_ = 0;   // the verification's first entry in the run's list
};

// How many differing bytes a verification lists (the first, by address)
// before it counts the rest; -v lists them all.
inline constexpr size_t kMismatchListLimit = 10;

// How many bytes that are not FF the blank check lists before it sums up.
inline constexpr size_t kBlankListLimit = 16;

// The hints after a verdict, in words/ChipWords.h.
inline constexpr const char* kCheckIdHint = kReadsErasedHint;
using ::zandor::kLockBit2Hint;
using ::zandor::kNothingProgrammedAfterEraseHint;
using ::zandor::kNothingProgrammedHint;

// Each job runs its command on the station and says in zandor-cli's words
// what it did and found. It returns its verdict when the chip did not
// answer as hoped (the failure has been said): nullopt for success. The
// exit status follows from the failure's kind (StatusOf).
using JobEnd = std::optional<Failure>;
// 0 for nullopt, else ExitStatusOf the failure's kind.
int StatusOf(const JobEnd& end);

// Clear Chip.
JobEnd EraseJob(ChipStation& s, const DevicePart& part, Console& console);
// Write Chip, of the records checked when the file was opened. Data bytes
// of FF get no pulse unless the station sends every byte (--exact). Then,
// with `verify` and a port that reads back, the verification (without an
// erase): the differences when a byte differs, with a line saying that the
// chip was not erased when the chip holds bits cleared that the file wants
// set.
JobEnd WriteJob(ChipStation& s, const DevicePart& part, const OpenedImage& image, Console& console, bool verify,
                bool stopOnMismatch);
// Read Chip into `out` (replaced by the read-out).
void ReadJob(ChipStation& s, const DevicePart& part, ByteMap& out, Console& console);
// Verify Chip; every differing byte is reported, and with stopOnMismatch the
// first one ends the run.
JobEnd VerifyJob(ChipStation& s, const DevicePart& part, const OpenedImage& image, Console& console,
                 bool stopOnMismatch);
// Read Chip, then every byte compared with FF (CheckBlank).
JobEnd BlankJob(ChipStation& s, const DevicePart& part, Console& console);
// Lock Chip with the bits 1, 2, 3 as given.
JobEnd LockJob(ChipStation& s, const DevicePart& part, const bool (&bits)[3], Console& console);
// What ChipStation::clearWriteVerify of `image` did (erase, write and, while
// the port reads back, verify), in zandor-cli's words.
JobEnd CwvReport(ChipStation& s, const OpenedImage& image, Console& console, const CwvOutcome& outcome);
// Reads the chip first: nothing when it holds the image already; only the
// differing bytes when the image only clears bits that are set; else erase,
// write and verify (ReadForUpdate, CarryOutUpdate). Says which.
JobEnd UpdateJob(ChipStation& s, const DevicePart& part, const OpenedImage& image, Console& console);
// The signature bytes and the type they name (ReadIdentity): a failure when
// they name none, or another type than `part`.
JobEnd IdJob(ChipStation& s, const DevicePart& part, Console& console);
// The signature read before a chip command: nullopt when `command` may go
// on, else why not (not said yet). Only `part`'s signature passes: one that
// names another type stops it, one that names no type at all (all FF, all
// 00, unknown bytes: an empty socket, a chip of the other family, a board
// without signature mode or without power) too, and the words give the
// likely causes, or the line a bad contact likely is on when the bytes are
// one bit off a type's.
std::optional<Failure> CheckIdentity(ChipStation& s, const DevicePart& part, Console& console, const char* command);

// What a read-out tells beyond its bytes (words/ChipWords.h's ReadOutHint
// of its look): all 00 (lock bit 2), all FF (an empty socket reads the
// same). "" for anything else.
std::string ReadOutHint(const ByteMap& readOut);

// "0x01A3: chip 0xFF, file 0x12".
std::string MismatchLine(uint16_t address, uint8_t chipByte, uint8_t fileByte);

// A stage's name as the command line gives it: "erase", "write", ...
const char* StageName(Stage stage);

} // namespace zandor::cli
