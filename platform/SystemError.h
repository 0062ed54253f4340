#pragma once
// The system's own words for an error code as the failures carry it
// (base/Failure.h's systemError): errno on Linux, GetLastError() on Windows.
#include <string>

namespace zandor {

// "No such file or directory", "Access is denied"; "" for 0.
std::string SystemErrorWords(int code);

} // namespace zandor
