#pragma once
// What the two safe file writers (SafeWrite_posix.cpp, SafeWrite_windows.cpp)
// share: the ways a target is written and the failures they report
// (worded by words/FileWords.cpp).
#include <string>

#include "base/Failure.h"

namespace zandor {

enum class Way {
    Create,    // nothing there yet: a new file, created beside and renamed into place
    Replace,   // a file on a disk: replaced in one step (or written in place where that would change it)
    Direct,    // a pipe, a device or a descriptor: opened and written, never replaced
};

// A failure of `kind` about the file `path`.
inline Failure FileFailure(FailureKind kind, const std::string& path, int systemError = 0)
{
    Failure f;
    f.kind = kind;
    f.path = path;
    f.systemError = systemError;
    return f;
}

// "Cannot create file "PATH". REASON": the system's code, or (code 0) the
// reason in words where the system gave none.
inline Failure CreateFailure(const std::string& path, int systemError, const std::string& reason = "")
{
    Failure f = FileFailure(FailureKind::FileUncreatable, path, systemError);
    f.detail = systemError == 0 ? reason : "";
    return f;
}

// "Cannot write file "PATH". REASON", as CreateFailure.
inline Failure WriteFailure(const std::string& path, int systemError, const std::string& reason = "")
{
    Failure f = FileFailure(FailureKind::FileUnwritable, path, systemError);
    f.detail = systemError == 0 ? reason : "";
    return f;
}

// "Cannot create file "PATH". The directory DIR cannot be written: REASON"
inline Failure FolderFailure(const std::string& path, const std::string& dir, int systemError)
{
    Failure f = FileFailure(FailureKind::FolderTakesNoFile, path, systemError);
    f.otherPath = dir;
    return f;
}

} // namespace zandor
