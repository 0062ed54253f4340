#pragma once
// An exclusive lock on a lock file, so that two runs never share one chip
// file (and so one board): held while the object lives, then the lock file
// is removed and the lock released. The holder writes its process number
// into the file for the message of the program that finds it taken.
#include <cstdint>
#include <optional>
#include <string>

#include "base/Failure.h"

namespace zandor {

class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock file `guarded`.lock. nullopt: ours now. Else, with path
    // `guarded` and otherPath the lock file: FileInUse (another program
    // holds it; found: its process number, "" when unknown),
    // FileLockImpossible (no lock file can be made there: nothing to guard
    // against either; systemError), FileLockFailed (systemError or detail).
    std::optional<Failure> acquire(const std::string& guarded);

private:
    intptr_t handle_ = -1;
    std::string path_;
};

} // namespace zandor
