#include "sim/ChipFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Hex.h"
#include "base/ReplaceFile.h"
#include "sim/SimChipTypes.h"

namespace zandor::sim {

namespace {

constexpr const char* kMagic = "zandor simulated chip 1";
constexpr size_t kBytesPerLine = 32;
constexpr size_t kMaxFileSize = 64 * 1024;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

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

ChipFileStatus LoadChipFile(const std::string& path, ChipImage* image, std::string* error)
{
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        if (errno == ENOENT)
            return ChipFileStatus::Missing;
        if (error)
            *error = "sim: cannot read the chip file " + path + ": " + std::strerror(errno);
        return ChipFileStatus::Bad;
    }
    std::string text;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < kMaxFileSize)
        text.append(buf, n);
    const bool readError = std::ferror(f) != 0;
    const int savedErrno = errno;
    std::fclose(f);
    if (readError || text.size() >= kMaxFileSize) {
        if (error)
            *error = "sim: cannot read the chip file " + path + ": "
                     + (readError ? std::strerror(savedErrno) : "too large for a chip");
        return ChipFileStatus::Bad;
    }
    std::istringstream in(text);

    auto bad = [&](int lineNo, const std::string& what) {
        if (error)
            *error = "sim: chip file " + path + ", line " + std::to_string(lineNo) + ": " + what;
        return ChipFileStatus::Bad;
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
    if (lineNo == 0)
        return bad(1, "not a simulated chip (the file is empty)");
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
    return ChipFileStatus::Loaded;
}

bool SaveChipFile(const std::string& path, const ChipImage& image, std::string* error)
{
    std::string text = std::string(kMagic) + "\nchip " + image.chip + "\nlock "
                       + std::to_string(static_cast<unsigned>(image.lockBits & 7)) + "\n";
    for (size_t a = 0; a < image.memory.size(); a += kBytesPerLine) {
        text += UpperHex(static_cast<uint32_t>(a), 4) + " ";
        for (size_t i = a; i < a + kBytesPerLine && i < image.memory.size(); ++i)
            text += UpperHex(image.memory[i], 2);
        text += '\n';
    }
    const Replaced r = ReplaceFile(path, text);
    if (r.failed == Replaced::Done)
        return true;
    if (error)
        *error = "sim: cannot " + std::string(r.failed == Replaced::Rename ? "replace" : "write") + " the chip file "
                 + path + ": " + std::strerror(r.error);
    return false;
}

ChipFileLock::~ChipFileLock()
{
    if (fd_ < 0)
        return;
    // Removed while still held: a program waiting on this lock file finds
    // it gone and takes a new one.
    unlink(lockPath_.c_str());
    close(fd_);
}

bool ChipFileLock::acquire(const std::string& chipPath, std::string* error)
{
    struct stat target {};
    if (stat(chipPath.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
        return true;   // no chip file at all: reading it says so
    const std::string lockPath = chipPath + ".lock";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return true;   // no lock possible where no file can be made
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            char buf[32] = {};
            const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
            close(fd);
            std::string holder = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == '\0'))
                holder.pop_back();
            if (error) {
                if (err != EWOULDBLOCK)
                    *error = "sim: cannot lock the chip file " + chipPath + ": " + std::strerror(err);
                else
                    *error = "sim: the chip file " + chipPath + " is in use by another program"
                             + (holder.empty() ? std::string() : " (process " + holder + ")");
            }
            return false;
        }
        // The holder before us may have removed the file between our open
        // and our lock: then this lock guards nothing, take the new file.
        struct stat held {}, named {};
        if (fstat(fd, &held) != 0 || stat(lockPath.c_str(), &named) != 0 || held.st_ino != named.st_ino
            || held.st_dev != named.st_dev) {
            close(fd);
            continue;
        }
        const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
        if (ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) < 0) {
            // The process number only makes the message nicer.
        }
        fd_ = fd;
        lockPath_ = lockPath;
        return true;
    }
    if (error)
        *error = "sim: cannot lock the chip file " + chipPath + ": the lock file keeps changing";
    return false;
}

} // namespace zandor::sim
