#include "platform/WindowPrograms.h"

namespace zandor {

bool HasWindowPrograms()
{
    return true;   // zandor.exe and zandor2.exe (win/)
}

} // namespace zandor
