#include "port/Trace.h"

namespace zandor {

FileTrace::FileTrace(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {}

FileTrace::~FileTrace()
{
    if (file_)
        std::fclose(file_);
}

void FileTrace::line(const std::string& text)
{
    if (!file_)
        return;
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

std::string traceByte(char kind, uint8_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    s += kind;
    s += ' ';
    s += digits[value >> 4];
    s += digits[value & 0x0F];
    return s;
}

} // namespace zandor
