#include "sim/RecordFile.h"

#include "platform/Files.h"

#include <cerrno>
#include <cstring>

namespace zandor::sim {

bool RecordFile::open(const std::string& path, std::string* error)
{
    file_ = OpenFile(path, "w");   // a UTF-8 name on every system
    if (!file_) {
        if (error)
            *error = "sim: cannot write the " + std::string(what_) + " " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    std::setvbuf(file_, nullptr, _IOFBF, size_t{1} << 20);
    return true;
}

std::string RecordFile::flush()
{
    if (!file_ || failed_)
        return "";
    if (std::fflush(file_) == 0 && !std::ferror(file_))
        return "";
    failed_ = true;
    return "sim: the " + std::string(what_) + " " + path_ + " could not be written: " + std::strerror(errno);
}

void RecordFile::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

} // namespace zandor::sim
