#include "platform/LineEnd.h"

namespace zandor {

const char* const kLineEnd = "\n";

} // namespace zandor
