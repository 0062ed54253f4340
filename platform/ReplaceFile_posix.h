#pragma once
// Writing files so that nothing is lost on the way, on POSIX systems: the
// save of a file the user named and the simulated board's chip file
// (platform/SafeWrite.h; SafeWrite_windows.cpp has its own).
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace zandor {

// Writes all of `data` to `fd`, syncs it when `sync`, and closes it.
// Returns 0 or the errno of the step that failed. A reader that went away
// is an ordinary failure (EPIPE), not the end of the program.
int WriteAndClose(int fd, std::string_view data, bool sync);

// The folder `path` is in: "." for a bare name, "/" for a name in the root.
std::string DirOf(const std::string& path);

struct Replaced {
    // The step that failed: Done when none did.
    enum Step { Done, Create, Keep, Write, Rename } failed = Done;
    int error = 0;   // its errno
    std::string beside{};   // the new file that was to take the target's place
};

// Writes `data` to a new file beside `target` (".NAME.zandor-PID-N" in
// its folder), syncs it, renames it over `target` and syncs the folder, so
// that `target` is either what it was or all of `data`, also after a crash.
// With `keep` (an existing target's stat) the new file first gets its
// owner, group and mode; Keep fails when they cannot be given. When a step
// fails the new file is removed and `target` is left as it was.
Replaced ReplaceFile(const std::string& target, std::string_view data, const struct stat* keep = nullptr);

} // namespace zandor
