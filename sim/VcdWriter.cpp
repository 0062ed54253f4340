#include "sim/VcdWriter.h"

#include <cstdio>

namespace zandor::sim {

VcdWriter::~VcdWriter()
{
    finish(lastNs_);
}

int VcdWriter::declare(const std::string& scope, const std::string& name, int width, uint32_t initial)
{
    const int index = static_cast<int>(signals_.size());
    // Identifiers are printable characters from '!' on.
    std::string id;
    int n = index;
    do {
        id += static_cast<char>('!' + n % 94);
        n /= 94;
    } while (n > 0);
    signals_.push_back(Signal{scope, name, width, initial, id});
    return index;
}

void VcdWriter::writeValue(const Signal& s)
{
    if (s.width == 1) {
        std::fprintf(file(), "%c%s\n", (s.value & 1) ? '1' : '0', s.id.c_str());
        return;
    }
    std::string bits;
    for (int i = s.width - 1; i >= 0; --i)
        bits += ((s.value >> i) & 1) ? '1' : '0';
    std::fprintf(file(), "b%s %s\n", bits.c_str(), s.id.c_str());
}

void VcdWriter::begin()
{
    if (!file() || begun_)
        return;
    std::fputs("$version zandor simulated board $end\n$timescale 1ns $end\n", file());
    std::string scope;
    for (const auto& s : signals_) {
        if (s.scope != scope) {
            if (!scope.empty())
                std::fputs("$upscope $end\n", file());
            scope = s.scope;
            std::fprintf(file(), "$scope module %s $end\n", scope.c_str());
        }
        if (s.width == 1)
            std::fprintf(file(), "$var wire 1 %s %s $end\n", s.id.c_str(), s.name.c_str());
        else
            std::fprintf(file(), "$var wire %d %s %s [%d:0] $end\n", s.width, s.id.c_str(), s.name.c_str(), s.width - 1);
    }
    if (!scope.empty())
        std::fputs("$upscope $end\n", file());
    std::fputs("$enddefinitions $end\n#0\n$dumpvars\n", file());
    for (const auto& s : signals_)
        writeValue(s);
    std::fputs("$end\n", file());
    begun_ = true;
    lastNs_ = 0;
    flush();
}

void VcdWriter::set(int signal, uint32_t value, int64_t ns)
{
    if (signal < 0 || signal >= static_cast<int>(signals_.size()))
        return;
    Signal& s = signals_[static_cast<size_t>(signal)];
    const uint32_t mask = s.width >= 32 ? 0xFFFFFFFFu : ((1u << s.width) - 1);
    value &= mask;
    if (s.value == value)
        return;
    s.value = value;
    if (!file() || !begun_)
        return;
    if (ns > lastNs_) {
        std::fprintf(file(), "#%lld\n", static_cast<long long>(ns));
        lastNs_ = ns;
    }
    writeValue(s);
}

void VcdWriter::finish(int64_t ns)
{
    if (!file())
        return;
    if (!begun_)
        begin();
    if (ns > lastNs_)
        std::fprintf(file(), "#%lld\n", static_cast<long long>(ns));
    out_.close();
}

} // namespace zandor::sim
