#include "image/SaveName.h"

namespace zandor {

std::string SaveTargetName(const std::string& chosen, bool listing)
{
    const std::string_view extension = listing ? kListingExtension : kImageExtension;
    const size_t slash = chosen.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = chosen.rfind('.');
    const size_t stemEnd = dot != std::string::npos && dot >= nameStart ? dot : chosen.size();
    return chosen.substr(0, stemEnd) + std::string(extension);
}

} // namespace zandor
