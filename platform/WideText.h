#pragma once
// UTF-8 (the programs' text) and UTF-16 (the Windows calls') into each other.
#include <string>

namespace zandor {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

// The text of a Windows error number, without the line end.
std::string SystemMessage(unsigned long error);

} // namespace zandor
