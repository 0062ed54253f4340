#pragma once
// The per-user folder for what a program keeps between its runs that is no
// setting (the production run's serial counter): $XDG_STATE_HOME/zandor/,
// else ~/.local/state/zandor/; on Windows %LOCALAPPDATA%\zandor\. With a
// trailing separator; "" when the environment names no such place.
#include <string>

namespace zandor {

std::string UserStateDir();

} // namespace zandor
