#include "platform/LineEnd.h"

namespace zandor {

const char* const kLineEnd = "\r\n";

} // namespace zandor
