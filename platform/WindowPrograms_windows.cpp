#include "platform/WindowPrograms.h"

namespace zandor {

bool HasWindowPrograms()
{
    return true;   // zandor.exe and zandor2.exe ship beside zandor-cli.exe
}

} // namespace zandor
