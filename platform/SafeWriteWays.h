#pragma once
// What the two safe file writers (SafeWrite_posix.cpp, SafeWrite_windows.cpp)
// share: the ways a target is written and the words of their refusals.
#include <string>

namespace zandor {

enum class Way {
    Create,    // nothing there yet: a new file, created beside and renamed into place
    Replace,   // a file on a disk: replaced in one step (or written in place where that would change it)
    Direct,    // a pipe, a device or a descriptor: opened and written, never replaced
};

// "Cannot create file "PATH". REASON"
inline std::string CreateError(const std::string& path, const std::string& reason)
{
    return "Cannot create file \"" + path + "\". " + reason;
}

// "Cannot write file "PATH". REASON"
inline std::string WriteError(const std::string& path, const std::string& reason)
{
    return "Cannot write file \"" + path + "\". " + reason;
}

} // namespace zandor
