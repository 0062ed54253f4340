#include "platform/OwnConsole.h"

namespace zandor {

// A Linux program runs in the terminal it was started from, or with no
// terminal at all: there is no window of its own to hold open.
bool AloneOnOwnConsole()
{
    return false;
}

void WaitForKeyOnConsole() {}

} // namespace zandor
