#include "port/Trace.h"

#include "platform/Files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Hex.h"

namespace zandor {

FileTrace::FileTrace(const std::string& path)
    : path_(path), fd_(CreateForWriting(path))
{
    if (fd_ < 0)
        openError_ = "cannot write the trace file " + path + ": " + std::strerror(errno);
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
std::string FileTrace::flush()
{
    if (fd_ < 0 || failed_)
        return "";
    size_t done = 0;
    while (done < held_.size()) {
        const ssize_t n = ::write(fd_, held_.data() + done, held_.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed_ = true;
            held_.clear();
            return "the trace file " + path_ + " could not be written: " + std::strerror(n < 0 ? errno : EIO);
        }
        done += static_cast<size_t>(n);
    }
    held_.clear();
    return "";
}

std::string traceByte(char kind, uint8_t value)
{
    return std::string{kind, ' '} + UpperHex(value, 2);
}

} // namespace zandor
