#pragma once
// How this system ends a line of text meant for people and their editors
// (d51.exe's listings, zandor-cli's disasm): LF on Linux, CR LF on Windows.
namespace zandor {

extern const char* const kLineEnd;

} // namespace zandor
