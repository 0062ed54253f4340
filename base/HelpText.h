#pragma once
// The layout of the programs' --help texts.
#include <cstddef>
#include <string>

namespace zandor {

// Appends `text` wrapped to 80 columns, the first line after `lead` (padded
// to `indent`; on a line of its own when it is longer), the others indented
// by `indent`.
void AppendWrapped(std::string& out, const std::string& lead, size_t indent, const std::string& text);

} // namespace zandor
