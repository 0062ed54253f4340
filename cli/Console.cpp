#include "cli/Console.h"

namespace zandor::cli {

std::string Console::Lines(const std::string& text)
{
    std::string s = text;
    for (auto& c : s)
        if (c == '\r')
            c = '\n';
    return s;
}

void Console::print(std::FILE* to, const std::string& text)
{
    bar_.clearLine();
    std::fputs(text.c_str(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

void Console::message(const std::string& text)
{
    if (quiet_)
        return;
    print(messagesToErr_ ? err_ : out_, Lines(text));
}

void Console::report(const std::string& text)
{
    print(messagesToErr_ ? err_ : out_, Lines(text));
}

void Console::error(const std::string& text)
{
    print(err_, "zandor-cli: " + Lines(text));
}

} // namespace zandor::cli
