#include "platform/SelfStop.h"

namespace zandor {

void StopHereForTest() {}

} // namespace zandor
