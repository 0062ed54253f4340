#include "platform/WindowPrograms.h"

namespace zandor {

bool HasWindowPrograms()
{
    return false;   // not built for Windows yet
}

} // namespace zandor
