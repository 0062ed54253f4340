#include "FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace d51 {
namespace {

// A full 64K image in one-byte records is under 1 MiB of text; anything far
// bigger is not an 8051 HEX file and is refused instead of read into memory.
constexpr off_t kLargestInput = 64 * 1024 * 1024;

std::string reason(int error) { return std::strerror(error); }

// Writes all of text to fd; false with errno set when that fails.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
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
    // Closes now; false with errno set when closing reports an error.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

}  // namespace

std::string readWholeFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    Fd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw FileError("cannot open " + name + ": " + reason(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw FileError("cannot read " + name + ": " + reason(errno));
    if (S_ISDIR(info.st_mode)) throw FileError("cannot read " + name + ": it is a directory");
    if (S_ISREG(info.st_mode) && info.st_size > kLargestInput) {
        throw FileError(name + " is too large to be an 8051 HEX file");
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError("cannot read " + name + ": " + reason(errno));
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > static_cast<std::size_t>(kLargestInput)) {
            throw FileError(name + " is too large to be an 8051 HEX file");
        }
    }
    return text;
}

void writeWholeFile(const std::filesystem::path& path, const std::string& text) {
    const std::string shown = path.string();
    std::string target = shown;
    struct stat info {};
    bool exists = ::lstat(target.c_str(), &info) == 0;
    if (exists && S_ISLNK(info.st_mode)) {
        // Write the file the link points to and keep the link.
        std::error_code error;
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
        if (error) throw FileError("cannot write " + shown + ": " + error.message());
        target = resolved.string();
        exists = ::stat(target.c_str(), &info) == 0;
    }
    if (exists && S_ISDIR(info.st_mode)) throw FileError("cannot write " + shown + ": it is a directory");
    if (exists && !S_ISREG(info.st_mode)) {
        // A FIFO or a device: there is nothing to replace, so write to it.
        Fd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
        if (fd.get() < 0 || !writeAll(fd.get(), text) || !fd.close()) {
            throw FileError("cannot write " + shown + ": " + reason(errno));
        }
        return;
    }
    if (exists && ::access(target.c_str(), W_OK) != 0) throw FileError("cannot write " + shown + ": " + reason(errno));

    std::string temporary = target + ".XXXXXX";
    Fd fd(::mkstemp(temporary.data()));
    if (fd.get() < 0) throw FileError("cannot write " + shown + ": " + reason(errno));
    mode_t mode = 0;
    if (exists) {
        mode = info.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const bool written = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), text) && fd.close() &&
                         ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!written) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw FileError("cannot write " + shown + ": " + reason(error));
    }
}

}  // namespace d51
