#pragma once
// An exclusive lock on a lock file, so that two runs never share one chip
// file (and so one board): held while the object lives, then the lock file
// is removed and the lock released. The holder writes its process number
// into the file for the message of the program that finds it taken.
#include <cstdint>
#include <string>

namespace zandor {

class FileLock {
public:
    enum class Outcome {
        Held,          // ours now
        Busy,          // another program holds it; *detail its process number, "" when unknown
        Unavailable,   // no lock file can be made there: nothing to guard against
        Failed,        // *detail the system's reason
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    Outcome acquire(const std::string& lockPath, std::string* detail);

private:
    intptr_t handle_ = -1;
    std::string path_;
};

} // namespace zandor
