/*
 * Takes the words from SystemMessage, except for 0, which Windows words as a success.
 */
#include "platform/SystemError.h"

#include "platform/WideText.h"

namespace zandor {

std::string SystemErrorWords(int code)
{
    return code == 0 ? std::string() : SystemMessage(static_cast<unsigned long>(code));
}

} // namespace zandor
