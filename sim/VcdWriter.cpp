#include "sim/VcdWriter.h"

#include <cstdio>

namespace zandor::sim {

VcdWriter::~VcdWriter()
{
    finish(lastNs_);
}

std::string VcdWriter::nextId()
{
    // Identifiers are printable characters from '!' on, one a wire.
    std::string id;
    int n = wires_++;
    do {
        id += static_cast<char>('!' + n % 94);
        n /= 94;
    } while (n > 0);
    return id;
}

namespace {

uint32_t maskOf(int width)
{
    return width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
}

} // namespace

int VcdWriter::declare(const std::string& scope, const std::string& name, int width, uint32_t initial)
{
    Signal s{scope, name, width, initial & maskOf(width), {}};
    for (int bit = 0; bit < width; ++bit)
        s.ids.push_back(nextId());
    signals_.push_back(std::move(s));
    return static_cast<int>(signals_.size()) - 1;
}

void VcdWriter::writeBit(const Signal& s, int bit)
{
    std::fprintf(file(), "%c%s\n", ((s.value >> bit) & 1) ? '1' : '0', s.ids[static_cast<size_t>(bit)].c_str());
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
        for (int bit = 0; bit < s.width; ++bit) {
            const std::string name = s.width == 1 ? s.name : s.name + std::to_string(bit);
            std::fprintf(file(), "$var wire 1 %s %s $end\n", s.ids[static_cast<size_t>(bit)].c_str(), name.c_str());
        }
    }
    if (!scope.empty())
        std::fputs("$upscope $end\n", file());
    std::fputs("$enddefinitions $end\n#0\n$dumpvars\n", file());
    for (const auto& s : signals_)
        for (int bit = 0; bit < s.width; ++bit)
            writeBit(s, bit);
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
    value &= maskOf(s.width);
    const uint32_t changed = s.value ^ value;
    if (changed == 0)
        return;
    s.value = value;
    if (!file() || !begun_)
        return;
    if (ns > lastNs_) {
        std::fprintf(file(), "#%lld\n", static_cast<long long>(ns));
        lastNs_ = ns;
    }
    for (int bit = 0; bit < s.width; ++bit)
        if ((changed >> bit) & 1)
            writeBit(s, bit);
}

void VcdWriter::finish(int64_t ns)
{
    if (!file())
        return;
    if (!begun_)
        begin();
    // A viewer gives a value the time up to the next timestamp: the changes
    // at the very end (the closing's last register write) get 1 ns.
    std::fprintf(file(), "#%lld\n", static_cast<long long>(ns > lastNs_ ? ns : lastNs_ + 1));
    out_.close();
}

} // namespace zandor::sim
