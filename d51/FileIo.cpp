#include "FileIo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/Failure.h"
#include "platform/Files.h"
#include "platform/SafeWrite.h"
#include "platform/SystemError.h"

namespace d51 {
namespace {

// A full 64K image in one-byte records is under 1 MiB of text; anything far
// bigger is not an 8051 HEX file and is refused instead of read into memory.
constexpr off_t kLargestInput = 64 * 1024 * 1024;

std::string reason(int error) { return std::strerror(error); }

// Why the safe writer could not write the listing, in d51's words: the
// end of its sentence, after "cannot write FILE: ".
std::string writeReason(const zandor::Failure& failure) {
    using zandor::FailureKind;
    const std::string system = failure.systemError != 0 ? zandor::SystemErrorWords(failure.systemError) : failure.detail;
    switch (failure.kind) {
    case FailureKind::FileIsFolder: return "Is a directory";
    case FailureKind::FolderTakesNoFile: return "The directory " + failure.otherPath + " cannot be written: " + system;
    case FailureKind::FileReadOnly: return "The file is read-only";
    case FailureKind::PipeWithoutReader: return "No program reads from the pipe";
    case FailureKind::FileNotWritableKind: return "Not a regular file, pipe or character device";
    case FailureKind::FileHeldOpen:
        return "Another program has it open and does not let it be replaced; close it there (or name another file) "
               "and try again";
    default: return system;
    }
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string readWholeFile(const std::filesystem::path& path) {
    const std::string name = zandor::Utf8Of(path);
    Fd fd(zandor::OpenForReading(name));
    if (fd.get() < 0) throw FileError(FileFault::CannotOpen, name, reason(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw FileError(FileFault::CannotRead, name, reason(errno));
    if (S_ISDIR(info.st_mode)) throw FileError(FileFault::CannotRead, name, "it is a directory");
    if (S_ISREG(info.st_mode) && info.st_size > kLargestInput) {
        throw FileError(FileFault::TooLarge, name, "");
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(FileFault::CannotRead, name, reason(errno));
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > static_cast<std::size_t>(kLargestInput)) {
            throw FileError(FileFault::TooLarge, name, "");
        }
    }
    return text;
}

void writeWholeFile(const std::filesystem::path& path, const std::string& text) {
    const std::string shown = zandor::Utf8Of(path);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) throw FileError(FileFault::CannotWrite, shown, "it is a directory");
    // The safe writer follows a link to its file, writes a FIFO or a device
    // directly, refuses a file the user may not write and replaces any
    // other in one step.
    try {
        zandor::WriteUserFile(shown, text);
    } catch (const zandor::FailureError& error) {
        throw FileError(FileFault::CannotWrite, shown, writeReason(error.failure));
    }
}

}  // namespace d51
