#pragma once
#include <string>
#include <string_view>

namespace zandor {

// File-dialog filters, "description|pattern".
inline constexpr std::string_view kOpenFilter = "Intel HEX subory (*.hex)|*.HEX";
inline constexpr std::string_view kListingFilter = "Dis51 file (*.d51)|*.d51";
inline constexpr std::string_view kImageFilter = "Hex File (*.hex)|*.hex";

inline constexpr std::string_view kListingExtension = ".d51";
inline constexpr std::string_view kImageExtension = ".hex";

// The save filter for a listing (the disassembly view is shown) or an image.
inline std::string_view SaveFilter(bool listing) { return listing ? kListingFilter : kImageFilter; }

// The file a save writes: the chosen name with its extension replaced by
// ".d51" (listing) or ".hex" (image), or with it appended when the name has
// none. The extension runs from the last dot of the file name to its end;
// dots in directory names do not count.
std::string SaveTargetName(const std::string& chosen, bool listing);

} // namespace zandor
