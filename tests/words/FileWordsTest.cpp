// The words of the file, output and command-line failures: what the safe
// writer, the state folders and the parsers report as fields comes out as
// the texts the window's error box and zandor-cli have always said.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "words/FailureWords.h"

namespace zandor {
namespace {

// Fills in only the kind, the path and the system's error number; the other fields keep their
// defaults until a test sets them. With systemError left at 0 the reason has to come from detail
// or from fixed words: OutputFailed with no error number reads "a write failed".
Failure Made(FailureKind kind, const std::string& path, int systemError = 0)
{
    Failure f;
    f.kind = kind;
    f.path = path;
    f.systemError = systemError;
    return f;
}

// Builds each failure by hand, field by field, and compares the whole sentence FailureText makes
// of it. A change of one word, quote or semicolon in a text therefore fails here.
TEST(FileWords, EachKindSaysItsText)
{
    // Taken from strerror, not written out, so that the expected text follows whatever words the C
    // library has for ENOENT.
    const std::string noEntry = std::strerror(ENOENT);
    // path is the file that was wanted and otherPath the folder that refused it; the text names
    // both, with the system's reason last.
    Failure folder = Made(FailureKind::FolderTakesNoFile, "out/a.hex", ENOENT);
    folder.otherPath = "out";
    // No error number here: the reason after the file's name is detail, word for word.
    Failure held = Made(FailureKind::FileUnwritable, "a.hex");
    held.detail = "Nothing could be written";
    // otherPath is where the read-out went instead. The cause supplies only the reason, "The file
    // is read-only"; the file's name is said once, not again from the cause.
    Failure kept = Made(FailureKind::ReadOutKept, "a.hex");
    kept.otherPath = "a.hex.zandor-read";
    kept.cause = std::make_shared<const Failure>(Made(FailureKind::FileReadOnly, "a.hex"));
    // Two failures in one sentence: the cause says why a.hex was refused, while EROFS belongs to
    // the second place tried, otherPath. The cause is shared with kept, so kept.cause has to be
    // set before this.
    Failure lost = Made(FailureKind::ReadOutLost, "a.hex", EROFS);
    lost.otherPath = "/tmp/a.hex.zandor-read";
    lost.cause = kept.cause;
    // The folder's closing slash stays in the text as it is in path.
    Failure state = Made(FailureKind::StateFolderUncreatable, "/home/u/.config/zandor/");
    state.detail = "Not a directory";
    // The path "-" is said as "standard output", and command goes in front as "read: ". A row
    // without a command starts straight at "cannot write".
    Failure written = Made(FailureKind::OutputFailed, "-", ENOSPC);
    written.command = "read";
    // The expected text is detail exactly as it stands, with nothing put before or after it.
    Failure value;
    value.kind = FailureKind::BadOptionValue;
    value.option = "--timing";
    value.found = "slow";
    value.detail = "--timing is standard or short, not 'slow'";
    // path is the first file and found the second, and the text names them in that order.
    Failure second = Made(FailureKind::WindowSecondFile, "a.hex");
    second.found = "b.hex";
    Failure trace = Made(FailureKind::TraceTakesOneBoard, "");
    trace.option = "--trace";
    // The address is the first byte and count the length, so the last byte is 0x07FF + 2 - 1 =
    // 0x0800. expected is the memory's size, 2048, which is said as the range 0x0000-0x07FF: the
    // first byte still fits, the second is one past the end.
    Failure outside = Made(FailureKind::SerialOutsideChip, "");
    outside.option = "--serial 07FF:2:be";
    outside.address = 0x07FF;
    outside.count = 2;
    outside.expected = 2048;
    outside.detail = "AT89C2051";
    Failure overImage = Made(FailureKind::SerialOverImage, "");
    // address is the byte in the way, not where the number starts: two bytes from 000F cover
    // 0x000F and 0x0010, and it is the second that the image already fills. actual is the value
    // found there.
    overImage.option = "--serial 000F:2:be";
    overImage.address = 0x0010;
    overImage.actual = 0x12;
    // Here count is the start value itself and expected the largest that fits: one byte holds 0 to
    // 255, so 256 is the first value too large.
    Failure start = Made(FailureKind::SerialStartTooLarge, "");
    start.option = "--serial 07FF:1:be";
    start.count = 256;
    start.expected = 255;
    // count is the board's number, said as "board 2". The port's own "time=virtual" does not show
    // up in the text; the middle of the sentence is the cause's.
    Failure boardOut = Made(FailureKind::ProductionBoardOut, "");
    boardOut.port = "sim:time=virtual";
    boardOut.count = 2;
    // found is the chip the file holds and detail the chip that was wanted; swapped, the sentence
    // would say the opposite.
    Failure mismatch = Made(FailureKind::PortSimChipMismatch, "b2.chip");
    mismatch.found = "AT89C4051";
    mismatch.detail = "AT89C2051";
    // make_shared copies mismatch, so its fields have to be complete by now; a later change to it
    // would not reach the cause.
    boardOut.cause = std::make_shared<const Failure>(mismatch);
    Failure logShut = Made(FailureKind::LogUnwritable, "run.csv");
    logShut.detail = "Permission denied";
    // Unlike a log that cannot be written at all, a line that fails during the run adds "the run
    // ends here".
    Failure logFull = Made(FailureKind::LogLineUnwritten, "run.jsonl");
    logFull.detail = "No space left on device";

    // The reader is given row by row, because a kind may have its own words for the window and for
    // the command line.
    struct Case {
        Failure failure;
        FaultReader reader;
        std::string text;
    };
    // The rows copy the failures built above, so a field set after this point would not be tested.
    const std::vector<Case> cases{
        {Made(FailureKind::FileUncreatable, "a.hex", ENOENT), FaultReader::Window, "Cannot create file \"a.hex\". " + noEntry},
        {held, FaultReader::Window, "Cannot write file \"a.hex\". Nothing could be written"},
        {Made(FailureKind::FileIsFolder, "dir"), FaultReader::Window, "Cannot create file \"dir\". Is a directory"},
        {folder, FaultReader::Window, "Cannot create file \"out/a.hex\". The directory out cannot be written: " + noEntry},
        {Made(FailureKind::FileReadOnly, "a.hex"), FaultReader::Window, "Cannot write file \"a.hex\". The file is read-only"},
        {Made(FailureKind::PipeWithoutReader, "p"), FaultReader::Window, "Cannot write file \"p\". No program reads from the pipe"},
        {Made(FailureKind::FileNotWritableKind, "s"), FaultReader::Window,
         "Cannot write file \"s\". Not a regular file, pipe or character device"},
        {kept, FaultReader::Cli,
         "Cannot write file \"a.hex\". The file is read-only; the read-out is kept in a.hex.zandor-read instead"},
        {lost, FaultReader::Cli,
         "Cannot write file \"a.hex\". The file is read-only; the read-out could not be kept elsewhere either "
         "(/tmp/a.hex.zandor-read: " + std::string(std::strerror(EROFS)) + ") and is lost"},
        {state, FaultReader::Window, "Cannot create folder \"/home/u/.config/zandor/\". Not a directory"},
        {Made(FailureKind::ScratchFolderUncreatable, "/tmp", EACCES), FaultReader::Window,
         "Cannot create a folder for the scratch files in \"/tmp\". " + std::string(std::strerror(EACCES))},
        {Made(FailureKind::ScratchFolderUncreatable, "/tmp"), FaultReader::Cli, "Cannot create a scratch directory in /tmp"},
        {written, FaultReader::Cli, "read: cannot write to standard output: " + std::string(std::strerror(ENOSPC))},
        {Made(FailureKind::OutputFailed, "-"), FaultReader::Cli, "cannot write to standard output: a write failed"},
        {value, FaultReader::Cli, "--timing is standard or short, not 'slow'"},
        {second, FaultReader::Window, "one file at a time: a.hex and b.hex"},
        {trace, FaultReader::Cli, "--trace takes one board; give --port once to trace it"},
        {logShut, FaultReader::Cli, "cannot write the log run.csv: Permission denied"},
        {logFull, FaultReader::Cli, "cannot write the log run.jsonl: No space left on device; the run ends here"},
        {Made(FailureKind::ProductionNoBoardLeft, ""), FaultReader::Cli, "production: no board is left to work on"},
        {outside, FaultReader::Cli,
         "--serial 07FF:2:be: the serial number's bytes 0x07FF-0x0800 lie outside the AT89C2051's memory (0x0000-0x07FF)"},
        {overImage, FaultReader::Cli,
         "--serial 000F:2:be: the image holds 0x12 at 0x0010, where the serial number goes; choose bytes the image "
         "leaves FF"},
        {start, FaultReader::Cli, "--serial-start 256 does not fit --serial 07FF:1:be (0 to 255)"},
        {boardOut, FaultReader::Cli,
         "board 2: sim: the chip file b2.chip holds an AT89C4051, not an AT89C2051; no more chips on it"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run shows every wrong text. Two rows
    // can share a kind, so the printed name alone may not tell which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(FailureText(c.failure, c.reader), c.text) << KindName(c.failure.kind);
}

// A file read whole, the locks and the one-step replace: the same text for
// both readers, the system's part as the C library or the system says it.
TEST(FileWords, ReadingLockingAndReplacingSayTheirTexts)
{
    // expected is the largest image and count the limit that was passed, in bytes: 4 << 20 is
    // 4194304, said as "4 MB". With neither set, the sentence stops after "Intel HEX image".
    Failure bytes = Made(FailureKind::FileTooManyBytes, "big.hex");
    bytes.expected = 4096;
    bytes.count = 4 << 20;
    // The same two fields, but count is now a number of lines and is printed as it is.
    Failure lines = Made(FailureKind::FileTooManyLines, "long.hex");
    lines.expected = 4096;
    lines.count = 65536;
    // For "-" the text says "standard input" and gives no size, although count is set.
    Failure piped = Made(FailureKind::FileTooManyBytes, "-");
    piped.count = 64 << 20;
    // found is the process number as text; without it the text leaves out the "(process ...)"
    // part.
    Failure inUse = Made(FailureKind::ChipFileLocked, "a.chip");
    inUse.found = "4242";
    Failure changing = Made(FailureKind::ChipFileUnlockable, "a.chip");
    changing.detail = "the lock file keeps changing";
    // otherPath, the file beside the chip file, stays out of the text; only the chip file and the
    // system's reason are named.
    Failure unsaved = Made(FailureKind::ChipFileUnsaved, "a.chip", EACCES);
    unsaved.otherPath = "./.a.chip.zandor-1-0";
    // Says its cause's whole text first and then adds what follows from it, that the file does not
    // hold the simulated chip.
    Failure notKept;
    notKept.kind = FailureKind::PortSimChipNotKept;
    notKept.path = "a.chip";
    notKept.cause = std::make_shared<const Failure>(unsaved);
    // Adds nothing of its own: the text is the cause's, the same as for inUse alone.
    Failure unusable;
    unusable.kind = FailureKind::PortSimUnusable;
    unusable.path = "a.chip";
    unusable.cause = std::make_shared<const Failure>(inUse);
    const std::string denied = std::strerror(EACCES);
    // The simulated board's chip file as it reads it, said as the cause of
    // the port it makes unusable.
    Failure tooLarge = Made(FailureKind::ChipFileUnreadable, "big.chip");
    // This detail takes the place of the system's reason; a row of the same kind with EACCES and
    // no detail says strerror's words.
    tooLarge.detail = "too large for a chip";
    Failure corrupt = Made(FailureKind::ChipFileCorrupt, "a.chip");
    corrupt.line = 3;
    corrupt.detail = "lock bits must be a digit 0..7";
    // The line number has to come through from the cause: the text equals the one for corrupt by
    // itself.
    Failure corruptPort;
    corruptPort.kind = FailureKind::PortSimUnusable;
    corruptPort.path = "a.chip";
    corruptPort.cause = std::make_shared<const Failure>(corrupt);
    // A production run's serial counter file; the lock's and the replace's
    // failures as its cause.
    auto counter = [](FailureKind kind, std::optional<Failure> cause = std::nullopt) {
        // The cause decides the text: under the same SerialCounterUnusable, FileLockImpossible
        // blames the folder, while FileLockFailed with the same EACCES gives the system's words.
        Failure f = Made(kind, "sn");
        if (cause)
            f.cause = std::make_shared<const Failure>(*cause);
        return f;
    };
    // The lock file in otherPath is not named in the text; the counter file and the process are.
    Failure otherRun = Made(FailureKind::FileInUse, "sn");
    otherRun.otherPath = "sn.lock";
    otherRun.found = "77";
    // Serves as cause for two kinds: one says the counter file cannot be written, the other that
    // it cannot be advanced and that no chip of the round was touched.
    Failure replace = Made(FailureKind::FileUnreplaceable, "sn", EACCES);
    replace.otherPath = "./.sn.zandor-1-0";
    // count is the number the file names next and expected the largest that fits, so 256 is just
    // past the end of one byte.
    Failure usedUp = counter(FailureKind::SerialCounterUsedUp);
    usedUp.count = 256;
    usedUp.option = "--serial 0x7F0:1";
    usedUp.expected = 255;
    // Read as unsigned, -1 is 2^64 - 1 = 18446744073709551615; printed as signed it would come out
    // as -1. expected is not set, and the text gives no range.
    Failure wide = Made(FailureKind::SerialNumbersUsedUp, "");
    wide.count = -1;   // the largest of eight bytes, kept bit for bit
    wide.option = "--serial 0x7F0:8";
    Failure home = Made(FailureKind::CounterFolderUncreatable, "/home/u/.local/state/zandor/");
    home.detail = "Not a directory";

    // No reader in these rows: each text has to hold for both.
    const std::vector<std::pair<Failure, std::string>> cases{
        {Made(FailureKind::FileUnopenable, "/x/d51", EISDIR), "Cannot open file \"/x/d51\". Is a directory"},
        {Made(FailureKind::FileUnopenable, "gone.hex", ENOENT),
         "Cannot open file \"gone.hex\". " + std::string(std::strerror(ENOENT))},
        {Made(FailureKind::FileUnreadable, "a.hex", EIO), "Cannot read file \"a.hex\". " + std::string(std::strerror(EIO))},
        {Made(FailureKind::FileUnreadable, "-"), "standard input cannot be read"},
        {Made(FailureKind::FileNotRegular, "/dev/zero"), "Cannot open file \"/dev/zero\". Not a regular file"},
        {bytes, "Cannot open file \"big.hex\". Far too big for an Intel HEX image of at most 4096 bytes: more than 4 MB"},
        {lines,
         "Cannot open file \"long.hex\". Far too big for an Intel HEX image of at most 4096 bytes: more than 65536 lines"},
        {Made(FailureKind::FileTooManyBytes, "big.hex"), "Cannot open file \"big.hex\". Far too big for an Intel HEX image"},
        {piped, "standard input: far too big for an image"},
        {inUse, "sim: the chip file a.chip is in use by another program (process 4242)"},
        {Made(FailureKind::ChipFileLocked, "a.chip"), "sim: the chip file a.chip is in use by another program"},
        {changing, "sim: cannot lock the chip file a.chip: the lock file keeps changing"},
        {unsaved, "sim: cannot write the chip file a.chip: " + denied},
        {notKept, "sim: cannot write the chip file a.chip: " + denied + "; the chip file does not hold the simulated chip"},
        {unusable, "sim: the chip file a.chip is in use by another program (process 4242)"},
        {Made(FailureKind::ChipFileUnreadable, "a.chip", EACCES), "sim: cannot read the chip file a.chip: " + denied},
        {tooLarge, "sim: cannot read the chip file big.chip: too large for a chip"},
        {corrupt, "sim: chip file a.chip, line 3: lock bits must be a digit 0..7"},
        {corruptPort, "sim: chip file a.chip, line 3: lock bits must be a digit 0..7"},
        {counter(FailureKind::SerialCounterUnusable, otherRun), "the serial counter file sn is in use by another run (process 77)"},
        {counter(FailureKind::SerialCounterUnusable, Made(FailureKind::FileInUse, "sn")),
         "the serial counter file sn is in use by another run"},
        {counter(FailureKind::SerialCounterUnusable, Made(FailureKind::FileLockImpossible, "sn", EACCES)),
         "cannot write the serial counter file sn: its folder takes no new file"},
        {counter(FailureKind::SerialCounterUnusable, Made(FailureKind::FileLockFailed, "sn", EACCES)),
         "cannot write the serial counter file sn: " + denied},
        {counter(FailureKind::SerialCounterUnusable, replace), "cannot write the serial counter file sn: " + denied},
        {counter(FailureKind::SerialCounterNotRegular), "cannot use the serial counter file sn: not a regular file"},
        {counter(FailureKind::SerialCounterUnreadable),
         "the serial counter file sn does not hold a line \"next N\"; it was left as it is"},
        {counter(FailureKind::SerialCounterCorrupt),
         "the serial counter file sn does not hold a line \"next N\"; it was left as it is"},
        {counter(FailureKind::SerialCounterUnadvanced, replace),
         "cannot advance the serial counter file sn: " + denied + "; no chip of this round was touched"},
        {usedUp, "the serial counter file sn names 256, which does not fit --serial 0x7F0:1 (0 to 255): the numbers are used up"},
        {wide, "the serial numbers are used up: 18446744073709551615 does not fit --serial 0x7F0:8"},
        {Made(FailureKind::StateFolderMissing, ""), "no per-user state folder ($HOME is not set); give --serial-file PATH"},
        {home, "cannot make the folder /home/u/.local/state/zandor/ for the serial counter: Not a directory; give "
               "--serial-file PATH"},
    };
    // Every row is checked twice, once for each reader, so words meant for one reader alone do not
    // belong in this table.
    for (const auto& [failure, text] : cases)
        for (FaultReader reader : {FaultReader::Window, FaultReader::Cli})
            EXPECT_EQ(FailureText(failure, reader), text) << KindName(failure.kind);
}

} // namespace
} // namespace zandor
