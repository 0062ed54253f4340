#include "FileIo.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace d51 {
namespace {

// A full 64K image in one-byte records is under 1 MiB of text; anything far
// bigger is not an 8051 HEX file and is refused instead of read into memory.
constexpr std::uintmax_t kLargestInput = 64u * 1024 * 1024;

}  // namespace

std::string readWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) throw FileError("cannot read " + path.string() + ": it is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("cannot open " + path.string());
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kLargestInput) throw FileError(path.string() + " is too large to be an 8051 HEX file");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw FileError("cannot read " + path.string());
    return text;
}

void writeWholeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (out) out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw FileError("cannot write " + path.string());
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw FileError("cannot write " + path.string() + ": " + error.message());
    }
}

}  // namespace d51
