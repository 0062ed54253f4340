#pragma once
// File names, files and the console as the system gives them. Inside the
// programs every file name is UTF-8; on Windows the wide (UTF-16) calls take
// them, so any name the user's system allows works. Files are opened as
// bytes everywhere (no CR LF translation on Windows): what a program writes
// is byte for byte what the Linux build writes (but for the line ends of a
// listing, platform/LineEnd.h), and every reader takes CR LF as a line end.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace zandor {

// What separates folders in a file name: '/' on Linux, '\\' and '/' on
// Windows.
#ifdef _WIN32
inline constexpr const char* kPathSeparators = "\\/";
#else
inline constexpr const char* kPathSeparators = "/";
#endif

// The file name in the standard library's terms, and back.
inline std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8Of(const std::filesystem::path& path)
{
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

// fopen with a UTF-8 name; the mode always opens the bytes as they are.
std::FILE* OpenFile(const std::string& path, const char* mode);

// A descriptor for read(), -1 with errno set.
int OpenForReading(const std::string& path);

// A descriptor for write(): the file created or emptied; -1 with errno set.
int CreateForWriting(const std::string& path);

// A new folder in `base` named `prefix` and a few random characters, for
// this run's own files; "" with errno set when none can be made.
std::string MakeScratchFolder(const std::string& base, const std::string& prefix);

// Whether this user may make and remove files in the folder; false with
// errno set.
bool FolderTakesFiles(const std::string& dir);

// The program's arguments (without its own name) as UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Prepares standard output and error: bytes as written and, on a Windows
// console, UTF-8.
void SetUpConsole();

// The number of this process, for names of files only it writes.
long ProcessNumber();

} // namespace zandor
