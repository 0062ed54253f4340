#include "words/FailureWords.h"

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

std::string CauseText(const Failure& f, FaultReader reader)
{
    return f.cause ? FailureText(*f.cause, reader) : "Cannot write file \"" + f.path + "\"";
}

} // namespace

std::string FileFailureText(const Failure& f, FaultReader reader)
{
    switch (f.kind) {
    case FailureKind::FileUncreatable: return Create(f, ReasonText(f));
    case FailureKind::FileUnwritable: return Write(f, ReasonText(f));
    case FailureKind::FileIsFolder: return Create(f, "Is a directory");
    case FailureKind::FolderTakesNoFile:
        return Create(f, "The directory " + f.otherPath + " cannot be written: " + ReasonText(f));
    case FailureKind::FileReadOnly: return Write(f, "The file is read-only");
    case FailureKind::PipeWithoutReader: return Write(f, "No program reads from the pipe");
    case FailureKind::FileNotWritableKind: return Write(f, "Not a regular file, pipe or character device");
    case FailureKind::FileHeldOpen: return Write(f, kHeldOpen);
    case FailureKind::ChipFileFolderUnwritable:
        return "--port " + f.port + ": cannot write the chip file " + f.path + ": " + f.otherPath + ": " + ReasonText(f);
    case FailureKind::ChipFileNotRegular:
        return "--port " + f.port + ": cannot write the chip file " + f.path + ": not a regular file";
    case FailureKind::FileUndeletable: return "Cannot delete file \"" + f.path + "\". " + ReasonText(f);
    case FailureKind::ReadOutKept: return CauseText(f, reader) + "; the read-out is kept in " + f.otherPath + " instead";
    case FailureKind::ReadOutLost:
        return CauseText(f, reader) + "; the read-out could not be kept elsewhere either (" +
               (f.otherPath.empty() ? "" : f.otherPath + ": ") + ReasonText(f) + ") and is lost";
    case FailureKind::StateFolderUncreatable: return "Cannot create folder \"" + f.path + "\". " + ReasonText(f);
    case FailureKind::ScratchFolderUncreatable:
        if (reader == FaultReader::Cli)
            return "Cannot create a scratch directory in " + f.path;
        return "Cannot create a folder for the scratch files in \"" + f.path + "\". " + ReasonText(f);
    case FailureKind::FileUnreadable: return "Cannot read file \"" + f.path + "\". " + ReasonText(f);
    default: return f.path + ": " + ReasonText(f);
    }
}

} // namespace zandor
