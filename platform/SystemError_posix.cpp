/*
 * Takes the words from strerror, except for 0, which would otherwise read as success.
 */
#include "platform/SystemError.h"

#include <cstring>

namespace zandor {

std::string SystemErrorWords(int code)
{
    return code == 0 ? std::string() : std::string(std::strerror(code));
}

} // namespace zandor
