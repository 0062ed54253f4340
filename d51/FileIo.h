#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace d51 {

// what() is a complete message with the system's reason, e.g.
// "cannot open prog.hex: No such file or directory".
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a whole file. Throws FileError when it cannot be opened or read,
// or is far too large to be a HEX file for a 64K code space.
std::string readWholeFile(const std::filesystem::path& path);

// Writes text to path. A regular file (or one that does not exist yet) is
// written beside it under a temporary name and renamed into place, keeping
// its permissions, so a failed write leaves the old file as it was; through
// a symbolic link the file it points to is written; a FIFO or device is
// written directly. A file the user may not write is refused. Throws
// FileError.
void writeWholeFile(const std::filesystem::path& path, const std::string& text);

}  // namespace d51
