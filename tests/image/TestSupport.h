#pragma once
// Helpers shared by the image tests: temporary directories, whole-file
// reads and writes, and Intel HEX records built from bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <stdlib.h>

#include "tests/support/HexImage.h"
#include "tests/support/ScratchFolder.h"

namespace zandor::test {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test.
class TempDir : public ztest::ScratchFolder {
public:
    TempDir() : ztest::ScratchFolder("zandor-image") {}
    const fs::path& path() const { return root(); }
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteWholeFile(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary);
    out << data;
}

using ztest::HexRecord;

inline std::string DataRecord(uint16_t address, size_t count, uint8_t fill = 0x5A)
{
    std::vector<uint8_t> data(count);
    for (size_t i = 0; i < count; ++i)
        data[i] = static_cast<uint8_t>(fill + i);
    return HexRecord(0x00, address, data);
}

inline const std::string kEndRecord = ":00000001FF";

// Data records of 16 bytes from address 0 holding `bytes` bytes in all.
inline std::vector<std::string> DataRecords(size_t bytes)
{
    std::vector<std::string> lines;
    for (size_t addr = 0; addr < bytes; addr += 16)
        lines.push_back(DataRecord(static_cast<uint16_t>(addr), std::min<size_t>(16, bytes - addr)));
    return lines;
}

template <typename... Pieces>
std::vector<std::string> Lines(Pieces&&... pieces)
{
    std::vector<std::string> out;
    auto add = [&](auto&& piece) {
        if constexpr (std::is_convertible_v<decltype(piece), std::string>)
            out.push_back(piece);
        else
            out.insert(out.end(), piece.begin(), piece.end());
    };
    (add(std::forward<Pieces>(pieces)), ...);
    return out;
}

// File contents from lines, each followed by `lineBreak`.
inline std::string JoinLines(const std::vector<std::string>& lines, const std::string& lineBreak)
{
    std::string s;
    for (const auto& l : lines)
        s += l + lineBreak;
    return s;
}

} // namespace zandor::test
