#include "sim/ChipFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "base/Hex.h"
#include "platform/Files.h"
#include "platform/SafeWrite.h"
#include "platform/SystemError.h"
#include "sim/SimChipTypes.h"

namespace zandor::sim {

namespace {

constexpr const char* kMagic = "zandor simulated chip 1";
constexpr size_t kBytesPerLine = 32;
constexpr size_t kMaxFileSize = 64 * 1024;

bool ParseHex(const std::string& s, std::vector<uint8_t>* out)
{
    if (s.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out->push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

} // namespace

ChipFileRead LoadChipFile(const std::string& path, ChipImage* image)
{
    auto unreadable = [&](int error, const std::string& reason) {
        Failure f;
        f.kind = FailureKind::ChipFileUnreadable;
        f.path = path;
        f.systemError = error;
        f.detail = reason;
        return ChipFileRead{ChipFileStatus::Bad, f};
    };
    std::FILE* f = OpenFile(path, "r");
    if (!f) {
        if (errno == ENOENT)
            return {ChipFileStatus::Missing, std::nullopt};
        return unreadable(errno, "");
    }
    std::string text;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < kMaxFileSize)
        text.append(buf, n);
    const bool readError = std::ferror(f) != 0;
    const int savedErrno = errno;
    std::fclose(f);
    if (readError)
        return unreadable(savedErrno, savedErrno != 0 ? "" : "a read error");
    if (text.size() >= kMaxFileSize)
        return unreadable(0, "too large for a chip");
    // An empty file (made with touch to name the chip file) is a chip that
    // was never programmed: erased, no lock bits.
    if (text.empty())
        return {ChipFileStatus::Missing, std::nullopt};
    std::istringstream in(text);

    auto bad = [&](int lineNo, const std::string& what) {
        Failure corrupt;
        corrupt.kind = FailureKind::ChipFileCorrupt;
        corrupt.path = path;
        corrupt.line = static_cast<size_t>(lineNo);
        corrupt.detail = what;
        return ChipFileRead{ChipFileStatus::Bad, corrupt};
    };

    ChipImage img;
    const SimChipType* type = nullptr;
    std::string line;
    int lineNo = 0;
    bool haveLock = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (lineNo == 1) {
            if (line != kMagic)
                return bad(lineNo, "not a simulated chip (expected \"" + std::string(kMagic) + "\")");
            continue;
        }
        if (line.empty())
            continue;
        if (line.rfind("chip ", 0) == 0) {
            type = FindSimChipType(line.substr(5));
            if (!type)
                return bad(lineNo, "unknown chip '" + line.substr(5) + "'");
            img.chip = type->name;
            continue;
        }
        if (line.rfind("lock ", 0) == 0) {
            const std::string v = line.substr(5);
            if (v.size() != 1 || v[0] < '0' || v[0] > '7')
                return bad(lineNo, "lock bits must be a digit 0..7");
            img.lockBits = static_cast<uint8_t>(v[0] - '0');
            haveLock = true;
            continue;
        }
        if (!type)
            return bad(lineNo, "memory before the chip line");
        // "AAAA HEX..."
        if (line.size() < 6 || line[4] != ' ')
            return bad(lineNo, "expected an address and " + std::to_string(kBytesPerLine) + " bytes");
        std::vector<uint8_t> addr;
        if (!ParseHex(line.substr(0, 4), &addr) || (addr[0] * 256u + addr[1]) != img.memory.size())
            return bad(lineNo, "address out of order (expected " + std::to_string(img.memory.size()) + ")");
        const size_t before = img.memory.size();
        if (!ParseHex(line.substr(5), &img.memory) || img.memory.size() - before != kBytesPerLine)
            return bad(lineNo, "expected " + std::to_string(kBytesPerLine) + " bytes as hex digits");
        if (img.memory.size() > type->memory)
            return bad(lineNo, "more memory than the " + img.chip + " has");
    }
    if (!type)
        return bad(lineNo, "no chip line");
    if (!haveLock)
        return bad(lineNo, "no lock line");
    if (img.memory.size() != type->memory)
        return bad(lineNo, "the memory ends at " + std::to_string(img.memory.size()) + " of "
                               + std::to_string(type->memory) + " bytes");
    if (!type->hasLockBit3 && (img.lockBits & 4))
        return bad(lineNo, "lock bit 3 on a chip that has none");
    *image = std::move(img);
    return {ChipFileStatus::Loaded, std::nullopt};
}

std::optional<Failure> SaveChipFile(const std::string& path, const ChipImage& image)
{
    std::string text = std::string(kMagic) + "\nchip " + image.chip + "\nlock "
                       + std::to_string(static_cast<unsigned>(image.lockBits & 7)) + "\n";
    for (size_t a = 0; a < image.memory.size(); a += kBytesPerLine) {
        text += UpperHex(static_cast<uint32_t>(a), 4) + " ";
        for (size_t i = a; i < a + kBytesPerLine && i < image.memory.size(); ++i)
            text += UpperHex(image.memory[i], 2);
        text += '\n';
    }
    std::optional<Failure> failure = ReplaceFileWith(path, text);
    if (failure)
        failure->kind = FailureKind::ChipFileUnsaved;
    return failure;
}

std::string ChipFileAccount(const Failure& failure)
{
    return "sim: cannot write the chip file " + failure.path + ": " +
           (failure.systemError != 0 ? SystemErrorWords(failure.systemError) : failure.detail);
}


std::optional<Failure> ChipFileLock::acquire(const std::string& chipPath)
{
    std::error_code ec;
    if (std::filesystem::is_directory(PathOf(chipPath), ec))
        return std::nullopt;   // no chip file at all: reading it says so
    std::optional<Failure> refused = lock_.acquire(chipPath);
    if (!refused || refused->kind == FailureKind::FileLockImpossible)
        return std::nullopt;   // no lock possible where no file can be made
    refused->kind = refused->kind == FailureKind::FileInUse ? FailureKind::ChipFileLocked
                                                            : FailureKind::ChipFileUnlockable;
    return refused;
}

} // namespace zandor::sim
