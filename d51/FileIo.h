#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace d51 {

// What could not be done with a file.
enum class FileFault { CannotOpen, CannotRead, TooLarge, CannotWrite };

// what() is a complete message with the system's reason, e.g.
// "cannot open prog.hex: No such file or directory"; the fault and the
// reason ("No such file or directory", "it is a directory"; "" for
// TooLarge) are kept beside it for the failure record (FailureRecord.h).
class FileError : public std::runtime_error {
public:
    FileError(FileFault fault, const std::string& name, const std::string& reason)
        : std::runtime_error(messageOf(fault, name, reason)), fault(fault), reason(reason) {}
    FileFault fault;
    std::string reason;

private:
    static std::string messageOf(FileFault fault, const std::string& name, const std::string& reason) {
        switch (fault) {
        case FileFault::CannotOpen: return "cannot open " + name + ": " + reason;
        case FileFault::CannotRead: return "cannot read " + name + ": " + reason;
        case FileFault::TooLarge: return name + " is too large to be an 8051 HEX file";
        case FileFault::CannotWrite: return "cannot write " + name + ": " + reason;
        }
        return name + ": " + reason;
    }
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
