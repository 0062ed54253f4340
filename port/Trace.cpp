#include "port/Trace.h"

#include "platform/Files.h"

#include <unistd.h>

#include <cerrno>

#include "base/Hex.h"

namespace zandor {

FileTrace::FileTrace(const std::string& path)
    : path_(path), fd_(CreateForWriting(path))
{
    if (fd_ < 0) {
        const int err = errno;
        Failure f;
        f.kind = FailureKind::TraceUnwritable;
        f.path = path;
        f.systemError = err;
        openError_ = f;
    }
}

FileTrace::~FileTrace()
{
    if (fd_ >= 0) {
        flush();
        ::close(fd_);
    }
}

void FileTrace::line(const std::string& text)
{
    if (fd_ < 0 || failed_)
        return;
    held_ += text;
    held_ += '\n';
}

// A signal that comes while the trace is written (Ctrl-C, with the trace
// going to a slow pipe) interrupts the write, not the trace: it goes on.
std::optional<Failure> FileTrace::flush()
{
    if (fd_ < 0 || failed_)
        return std::nullopt;
    size_t done = 0;
    while (done < held_.size()) {
        const ssize_t n = ::write(fd_, held_.data() + done, held_.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            failed_ = true;
            held_.clear();
            Failure f;
            f.kind = FailureKind::TraceUnfinished;
            f.path = path_;
            f.systemError = err;
            return f;
        }
        done += static_cast<size_t>(n);
    }
    held_.clear();
    return std::nullopt;
}

std::string traceByte(char kind, uint8_t value)
{
    return std::string{kind, ' '} + UpperHex(value, 2);
}

} // namespace zandor
