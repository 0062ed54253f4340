/*
 * The answer is fixed when the program is built; nothing is looked up on disk.
 */
#include "platform/WindowPrograms.h"

namespace zandor {

bool HasWindowPrograms()
{
    return true;
}

} // namespace zandor
