#pragma once

#include <string>
#include <string_view>

#include "Image.h"
#include "Tracer.h"

namespace d51 {

// Renders the whole listing. Its first two lines are a header (the window
// that shows listings skips them); the rest is as31 source that assembles
// back to exactly the bytes of the image, erased flash left out (a chip
// reads FFH there), with each line's address and bytes in a comment so that
// it doubles as a ROM map. controlName is the control file used, or empty.
std::string renderListing(const Image& image, const CodeMap& map, std::string_view sourceName,
                          std::string_view controlName = {});

}  // namespace d51
