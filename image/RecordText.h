#pragma once
// Small pieces of wording shared by the readers and writers of image files.
#include <string>
#include <string_view>

namespace zandor {

// Without the blanks and tabs at either end.
std::string_view TrimBlanks(std::string_view s);

// A character as the user can read it in a message: 'G', or "the byte 0x07".
std::string ShownChar(char c);

} // namespace zandor
