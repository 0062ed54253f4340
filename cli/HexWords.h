#pragma once
// zandor-cli's count style, from the words of the image (words/ImageWords.h).
#include "words/ImageWords.h"

namespace zandor::cli {

using zandor::Thousands;   // "2,100"

} // namespace zandor::cli
