#include "sim/SimLog.h"

#include "platform/Files.h"

#include <cerrno>
#include <cstring>

namespace zandor::sim {

SimLog::~SimLog()
{
    if (file_) {
        flush();
        std::fclose(file_);
    }
}

bool SimLog::open(const std::string& path, std::string* error)
{
    file_ = OpenFile(path, "w");
    if (!file_) {
        if (error)
            *error = "sim: cannot write the log " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    std::setvbuf(file_, nullptr, _IOFBF, size_t{1} << 20);
    return true;
}

void SimLog::event(int64_t ns, const std::string& text)
{
    if (!file_)
        return;
    std::fprintf(file_, "%14.6f ms  %s\n", static_cast<double>(ns) / 1e6, text.c_str());
}

std::string SimLog::flush() { return FlushRecord(file_, failed_, "log", path_); }

std::string FlushRecord(std::FILE* file, bool& failed, const std::string& what, const std::string& path)
{
    if (!file || failed)
        return "";
    if (std::fflush(file) == 0 && !std::ferror(file))
        return "";
    failed = true;
    return "sim: the " + what + " " + path + " could not be written: " + std::strerror(errno);
}

std::string Hex(unsigned value, int digits)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, value);
    return buf;
}

std::string Duration(int64_t ns)
{
    char buf[48];
    if (ns < 1000)
        std::snprintf(buf, sizeof buf, "%lld ns", static_cast<long long>(ns));
    else if (ns < 1000000)
        std::snprintf(buf, sizeof buf, "%.3f us", static_cast<double>(ns) / 1e3);
    else
        std::snprintf(buf, sizeof buf, "%.3f ms", static_cast<double>(ns) / 1e6);
    return buf;
}

} // namespace zandor::sim
