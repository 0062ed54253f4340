/*
 * Builds the sentences for failures of files, folders, locks and the serial counter.
 * FileFailureText picks a sentence by the failure's kind, and the helpers above it supply the
 * openings and the reason that ends the sentence. The reason comes by one of two routes:
 * ReasonText gives the system's account of the code, LibraryReason reads the same field as a C
 * errno. A failure may carry another as its cause, whose words or reason are then worked into the
 * sentence.
 */
#include "words/FailureWords.h"

#include <cstring>

namespace zandor {

namespace {

// The safe writer's two openings: the window's error box and zandor-cli
// say the same.
std::string Create(const Failure& f, const std::string& reason)
{
    return "Cannot create file \"" + f.path + "\". " + reason;
}

std::string Write(const Failure& f, const std::string& reason)
{
    return "Cannot write file \"" + f.path + "\". " + reason;
}

constexpr const char* kHeldOpen =
    "Another program has it open and does not let it be replaced; close it there (or name another file) and try again";

// Goes back through FailureText, so the cause is worded by its own area and for the same reader.
// Without a cause, only the path can be named and no reason follows.
std::string CauseText(const Failure& f, FaultReader reader)
{
    return f.cause ? FailureText(*f.cause, reader) : "Cannot write file \"" + f.path + "\"";
}

// A file read whole: the C library's own words for its errno, on Windows
// too (the reading goes through the C library there as well).
std::string LibraryReason(const Failure& f)
{
    // ReasonText would not do here: on Windows it looks the number up as a system error code, and
    // an errno means something else there. The strerror text is copied at once, since a later call
    // may overwrite its buffer.
    return f.systemError != 0 ? std::string(std::strerror(f.systemError)) : f.detail;
}

std::string Open(const Failure& f, const std::string& reason)
{
    return "Cannot open file \"" + f.path + "\". " + reason;
}

// A file far beyond any image: said with the limit it passed, when named.
std::string TooBig(const Failure& f, const std::string& unit)
{
    // A path of "-" stands for standard input, which has no file name to quote.
    if (f.path == "-")
        return "standard input: far too big for an image";
    std::string text = Open(f, "Far too big for an Intel HEX image");
    // `count` is the limit that was passed and `expected` the largest image in bytes. With unit
    // "MB" the limit is held in bytes and shifted down: 16777216 >> 20 gives "more than 16 MB". A
    // limit in lines is printed as it is.
    if (f.count)
        text += " of at most " + std::to_string(f.expected.value_or(0)) + " bytes: more than " +
                (unit == "MB" ? std::to_string(*f.count >> 20) : std::to_string(*f.count)) + " " + unit;
    return text;
}

std::string Holder(const Failure& f)
{
    // The leading blank belongs to the result, so that a sentence without a known holder ends
    // cleanly.
    return f.found.empty() ? std::string() : " (process " + f.found + ")";
}

// The serial counter file that a production run cannot take: its lock held
// by another run, or no new file beside it (the lock's or the first write's).
std::string CounterUnusable(const Failure& f)
{
    const std::string named = "the serial counter file " + f.path;
    if (!f.cause)
        return "cannot write " + named;
    // The counter's path comes from `f`, but the holder and the reason come from the cause, which
    // is the failure that was met first.
    switch (f.cause->kind) {
    case FailureKind::FileInUse: return named + " is in use by another run" + Holder(*f.cause);
    case FailureKind::FileLockImpossible: return "cannot write " + named + ": its folder takes no new file";
    default: return "cannot write " + named + ": " + ReasonText(*f.cause);
    }
}

// A serial number, kept in a signed field bit for bit: numbers up to the
// largest of eight bytes come back as they were.
std::string Number(const std::optional<int64_t>& value)
{
    // The cast undoes the signed storage: a field of -1 prints as 18446744073709551615. A missing
    // value prints as 0.
    return std::to_string(static_cast<uint64_t>(value.value_or(0)));
}

std::string CauseReason(const Failure& f)
{
    // Takes only the cause's reason, where CauseText takes its whole sentence, so that the
    // caller's sentence does not name a second file.
    return f.cause ? ReasonText(*f.cause) : ReasonText(f);
}

} // namespace

std::string FileFailureText(const Failure& f, FaultReader reader)
{
    switch (f.kind) {
    case FailureKind::FileUncreatable: return Create(f, ReasonText(f));
    case FailureKind::FileUnwritable: return Write(f, ReasonText(f));
    case FailureKind::FileIsFolder: return Create(f, "Is a directory");
    case FailureKind::FolderTakesNoFile:
        // `path` is the file that was wanted, `otherPath` its folder; the reason is about the
        // folder.
        return Create(f, "The directory " + f.otherPath + " cannot be written: " + ReasonText(f));
    case FailureKind::FileReadOnly: return Write(f, "The file is read-only");
    case FailureKind::PipeWithoutReader: return Write(f, "No program reads from the pipe");
    case FailureKind::FileNotWritableKind: return Write(f, "Not a regular file, pipe or character device");
    case FailureKind::FileHeldOpen: return Write(f, kHeldOpen);
    case FailureKind::ChipFileFolderUnwritable:
        return "--port " + f.port + ": cannot write the chip file " + f.path + ": " + f.otherPath + ": " + LibraryReason(f);
    case FailureKind::ChipFileNotRegular:
        return "--port " + f.port + ": cannot write the chip file " + f.path + ": not a regular file";
    case FailureKind::FileUndeletable: return "Cannot delete file \"" + f.path + "\". " + ReasonText(f);
    case FailureKind::ReadOutKept: return CauseText(f, reader) + "; the read-out is kept in " + f.otherPath + " instead";
    case FailureKind::ReadOutLost:
        // Two failures in one line: the cause tells why the first write failed, while `otherPath`
        // and the reason of `f` itself tell why the second place failed too. With no second place
        // to name, the parentheses hold the reason alone.
        return CauseText(f, reader) + "; the read-out could not be kept elsewhere either (" +
               (f.otherPath.empty() ? "" : f.otherPath + ": ") + ReasonText(f) + ") and is lost";
    case FailureKind::StateFolderUncreatable: return "Cannot create folder \"" + f.path + "\". " + ReasonText(f);
    case FailureKind::ScratchFolderUncreatable:
        // zandor-cli gets the folder without the reason; the window's text gives both.
        if (reader == FaultReader::Cli)
            return "Cannot create a scratch directory in " + f.path;
        return "Cannot create a folder for the scratch files in \"" + f.path + "\". " + ReasonText(f);
    // Failures to open or read a file take their reason from LibraryReason, those to create or
    // write one mostly from ReasonText. A new kind must use the one that fits where its code came
    // from.
    case FailureKind::FileUnopenable: return Open(f, LibraryReason(f));
    case FailureKind::FileUnreadable:
        if (f.path == "-")
            return "standard input cannot be read";
        return "Cannot read file \"" + f.path + "\". " + LibraryReason(f);
    case FailureKind::FileNotRegular: return Open(f, "Not a regular file");
    case FailureKind::FileTooManyBytes: return TooBig(f, "MB");
    case FailureKind::FileTooManyLines: return TooBig(f, "lines");
    case FailureKind::FileInUse: return "the file " + f.path + " is in use by another program" + Holder(f);
    case FailureKind::FileLockImpossible: return "cannot lock the file " + f.path + ": its folder takes no new file";
    case FailureKind::FileLockFailed: return "cannot lock the file " + f.path + ": " + ReasonText(f);
    case FailureKind::FileUnreplaceable: return "cannot write " + f.path + ": " + ReasonText(f);
    case FailureKind::ChipFileLocked:
        return "sim: the chip file " + f.path + " is in use by another program" + Holder(f);
    case FailureKind::ChipFileUnlockable: return "sim: cannot lock the chip file " + f.path + ": " + ReasonText(f);
    case FailureKind::ChipFileUnsaved: return "sim: cannot write the chip file " + f.path + ": " + ReasonText(f);
    case FailureKind::ChipFileUnreadable: return "sim: cannot read the chip file " + f.path + ": " + LibraryReason(f);
    case FailureKind::ChipFileCorrupt:
        return "sim: chip file " + f.path + ", line " + std::to_string(f.line.value_or(0)) + ": " + f.detail;
    case FailureKind::SerialCounterUnusable: return CounterUnusable(f);
    case FailureKind::SerialCounterNotRegular:
        return "cannot use the serial counter file " + f.path + ": not a regular file";
    case FailureKind::SerialCounterUnreadable:
    case FailureKind::SerialCounterCorrupt:
        return "the serial counter file " + f.path + " does not hold a line \"next N\"; it was left as it is";
    case FailureKind::SerialCounterUnadvanced:
        return "cannot advance the serial counter file " + f.path + ": " + CauseReason(f) +
               "; no chip of this round was touched";
    case FailureKind::SerialCounterUsedUp:
        // `count` is the number the file names and `expected` the largest that fits: 256 and 255
        // give "names 256, which does not fit ... (0 to 255)". Both go through Number, as
        // eight-byte serials can exceed the signed range.
        return "the serial counter file " + f.path + " names " + Number(f.count) +
               ", which does not fit " + f.option + " (0 to " + Number(f.expected) +
               "): the numbers are used up";
    case FailureKind::SerialNumbersUsedUp:
        return "the serial numbers are used up: " + Number(f.count) + " does not fit " + f.option;
    case FailureKind::StateFolderMissing: return "no per-user state folder ($HOME is not set); give --serial-file PATH";
    case FailureKind::CounterFolderUncreatable:
        return "cannot make the folder " + f.path + " for the serial counter: " + f.detail + "; give --serial-file PATH";
    // A kind without a sentence of its own still names its path and reason.
    default: return f.path + ": " + ReasonText(f);
    }
}

} // namespace zandor
