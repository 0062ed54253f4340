#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "base/Failure.h"

namespace zandor {

// Writes a file the user named (Save, a read-out) so that nothing is lost:
//   - a regular file is replaced atomically: the text goes to a new file
//     beside it, is synced and renamed over it, with the old file's mode,
//     owner and group. Where that is impossible without changing the file
//     (its directory takes no new file, it has other hard links, or its
//     owner could not be kept) the file is written in place instead;
//   - a symbolic link is followed, and its target is written (created when
//     missing), so the link stays a link;
//   - a pipe, a terminal, a device or a descriptor (/dev/stdout, /dev/fd/N)
//     is opened and written directly, never replaced; a pipe without a
//     reader is refused rather than waited on;
//   - a file the user may not write is refused and left alone. A file whose
//     owner has no write permission counts as read-only for root too.
// Throws FailureError with a kind of the File area: FileUncreatable,
// FileUnwritable, FileIsFolder, FolderTakesNoFile, FileReadOnly,
// PipeWithoutReader, FileNotWritableKind, FileHeldOpen (Windows); `path` as
// given.
// On Windows the same holds with its own terms: a link is followed, a
// device (NUL, COM1) or a pipe written directly, a read-only file refused;
// the file is replaced with MoveFileEx (replace, write-through).
void WriteUserFile(const std::string& path, std::string_view data);

// The same decisions without writing: nullopt when WriteUserFile would try
// to write, otherwise the failure it would throw. For refusing a target before a
// long chip command; a pipe is not opened (that would end its reader). A
// new file's folder is tried with a file made there and removed again; on
// Windows an existing file that another program holds open without letting
// it be replaced (an editor, a viewer) is refused too.
std::optional<Failure> UserFileRefusal(const std::string& path);

// What a long command read is not lost when its file cannot take it at the
// end (the file was made read-only, its folder removed, another program
// took hold of it meanwhile): it goes to a new file beside `path`, named
// `path` + `suffix` ("backup.hex.zandor-read"; "-2", "-3" ... added when
// that exists), else (and for a device or a pipe) to one of that name in
// the system's folder for temporary files ($TMPDIR or /tmp; on Windows the
// user's temporary folder). Returns the name written, or a ReadOutLost
// failure (path: `path`; otherPath and systemError: the last try; cause
// unset, for the caller's own).
struct KeptCopy {
    std::string path;                 // "" when nothing could keep it
    std::optional<Failure> failure;   // set when path is ""
};
KeptCopy KeepBeside(const std::string& path, std::string_view suffix, std::string_view data);

// A file of the program's own (the simulated board's chip file): the text
// goes to a new file beside `path`, is synced and takes its place in one
// step (rename; MoveFileEx with replace and write-through on Windows), so a
// crash leaves the old file or the new one, never half of one. nullopt, or
// FileUnreplaceable (path, otherPath: the new file, systemError; detail
// when the system gave no code); `path` is then unchanged.
std::optional<Failure> ReplaceFileWith(const std::string& path, std::string_view data);

} // namespace zandor
