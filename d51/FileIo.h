#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace d51 {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a whole file. Throws FileError when it cannot be opened or read,
// or is far too large to be a HEX file for a 64K code space.
std::string readWholeFile(const std::filesystem::path& path);

// Writes text to path through a temporary file renamed into place, so that
// a failed write never leaves a partial file behind. Throws FileError.
void writeWholeFile(const std::filesystem::path& path, const std::string& text);

}  // namespace d51
