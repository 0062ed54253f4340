/*
 * Builds the path afresh from the environment, creating no folder; a relative XDG_STATE_HOME is
 * passed over for HOME.
 */
#include "platform/UserStateDir.h"

#include <cstdlib>

namespace zandor {

std::string UserStateDir()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return std::string(state) + "/zandor/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/state/zandor/";
    return "";
}

} // namespace zandor
