#include "sim/VcdWriter.h"

#include "platform/Files.h"
#include "sim/SimLog.h"

#include <cerrno>
#include <cstring>

namespace zandor::sim {

VcdWriter::~VcdWriter()
{
    if (file_)
        finish(lastNs_);
}

bool VcdWriter::open(const std::string& path, std::string* error)
{
    file_ = OpenFile(path, "w");
    if (!file_) {
        if (error)
            *error = "sim: cannot write the value-change dump " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    std::setvbuf(file_, nullptr, _IOFBF, size_t{1} << 20);
    return true;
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
        std::fprintf(file_, "%c%s\n", (s.value & 1) ? '1' : '0', s.id.c_str());
        return;
    }
    std::string bits;
    for (int i = s.width - 1; i >= 0; --i)
        bits += ((s.value >> i) & 1) ? '1' : '0';
    std::fprintf(file_, "b%s %s\n", bits.c_str(), s.id.c_str());
}

void VcdWriter::begin()
{
    if (!file_ || begun_)
        return;
    std::fputs("$version zandor simulated board $end\n$timescale 1ns $end\n", file_);
    std::string scope;
    for (const auto& s : signals_) {
        if (s.scope != scope) {
            if (!scope.empty())
                std::fputs("$upscope $end\n", file_);
            scope = s.scope;
            std::fprintf(file_, "$scope module %s $end\n", scope.c_str());
        }
        if (s.width == 1)
            std::fprintf(file_, "$var wire 1 %s %s $end\n", s.id.c_str(), s.name.c_str());
        else
            std::fprintf(file_, "$var wire %d %s %s [%d:0] $end\n", s.width, s.id.c_str(), s.name.c_str(), s.width - 1);
    }
    if (!scope.empty())
        std::fputs("$upscope $end\n", file_);
    std::fputs("$enddefinitions $end\n#0\n$dumpvars\n", file_);
    for (const auto& s : signals_)
        writeValue(s);
    std::fputs("$end\n", file_);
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
    if (!file_ || !begun_)
        return;
    if (ns > lastNs_) {
        std::fprintf(file_, "#%lld\n", static_cast<long long>(ns));
        lastNs_ = ns;
    }
    writeValue(s);
}

std::string VcdWriter::flush() { return FlushRecord(file_, failed_, "value-change dump", path_); }

void VcdWriter::finish(int64_t ns)
{
    if (!file_)
        return;
    if (!begun_)
        begin();
    if (ns > lastNs_)
        std::fprintf(file_, "#%lld\n", static_cast<long long>(ns));
    std::fclose(file_);
    file_ = nullptr;
}

} // namespace zandor::sim
