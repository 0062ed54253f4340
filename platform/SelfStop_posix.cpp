#include "platform/SelfStop.h"

#include <csignal>

namespace zandor {

void StopHereForTest() { std::raise(SIGSTOP); }

} // namespace zandor
