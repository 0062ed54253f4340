#include "sim/SimLog.h"

#include <cstdio>

namespace zandor::sim {

void SimLog::event(int64_t ns, const std::string& text)
{
    if (std::FILE* f = file_.file())
        std::fprintf(f, "%14.6f ms  %s\n", static_cast<double>(ns) / 1e6, text.c_str());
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
