#pragma once

#include <string>
#include <string_view>

#include "Image.h"
#include "Tracer.h"

namespace d51 {

// Renders the whole listing. Its first two lines are a header (the window
// that shows listings skips them); the rest is as31 source that assembles
// back to exactly the bytes of the image, with each line's address and
// bytes in a comment so that it doubles as a ROM map.
std::string renderListing(const Image& image, const CodeMap& map, std::string_view sourceName);

}  // namespace d51
