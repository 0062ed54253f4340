#include "platform/ErrorTerminal.h"

namespace zandor {

int ColumnsFromText(const char* text)
{
    if (!text || !*text)
        return 0;
    int value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        value = value * 10 + (*p - '0');
        if (value > 1000)
            return 0;
    }
    return value;
}

} // namespace zandor
