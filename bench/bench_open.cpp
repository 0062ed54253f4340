// Opening a large or strange file by mistake: what zandor-cli and the window
// do with a file before a chip command may use it (load, check, the walk
// plan), timed, with the peak memory of a process that does only that.
// Each case runs in a fresh process of its own, whose peak resident memory
// (VmHWM) is the figure. Goal: every input accepted or
// refused within 1 s and 100 MB. Prints figures; asserts nothing.
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "image/HexWalk.h"
#include "base/Failure.h"
#include "image/ImageText.h"
#include "image/IntelHexCheck.h"

namespace fs = std::filesystem;
using namespace zandor;

namespace {

constexpr size_t kSize = 10u * 1024u * 1024u;

std::string Hex2(unsigned b)
{
    static const char digits[] = "0123456789ABCDEF";
    return {digits[(b >> 4) & 0xF], digits[b & 0xF]};
}

// One record with its checksum.
std::string Record(unsigned type, unsigned addr, const std::vector<unsigned>& bytes)
{
    unsigned sum = static_cast<unsigned>(bytes.size()) + (addr >> 8) + (addr & 0xFF) + type;
    std::string s = ":" + Hex2(static_cast<unsigned>(bytes.size())) + Hex2(addr >> 8) + Hex2(addr & 0xFF) + Hex2(type);
    for (unsigned b : bytes) {
        s += Hex2(b);
        sum += b;
    }
    return s + Hex2((0x100 - (sum & 0xFF)) & 0xFF) + "\r\n";
}

std::string RandomBytes()
{
    std::mt19937_64 rng(1);
    std::string s(kSize, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng());
    return s;
}

// Data records of 16 bytes, addresses wrapping at 64 KiB, up to `size`
// bytes or `lines` lines, and an end record.
std::string Records(size_t size, size_t lines)
{
    std::string s;
    s.reserve(size + 64);
    unsigned addr = 0;
    for (size_t n = 0; s.size() < size && n < lines; ++n) {
        std::vector<unsigned> bytes;
        for (unsigned i = 0; i < 16; ++i)
            bytes.push_back((addr + i * 7) & 0xFF);
        s += Record(0, addr, bytes);
        addr = (addr + 16) & 0xFFFF;
    }
    return s + ":00000001FF\r\n";
}

std::string ValidLookingRecords() { return Records(kSize, SIZE_MAX); }
// As many lines as a file may have (one more is the end record).
std::string MostLines() { return Records(SIZE_MAX, ImageText::kMaxFileLines - 1); }

// A count-00 record with a nonzero address runs on to its line break.
std::string LongLine(size_t size)
{
    std::string s = ":0011";
    s.reserve(size + 16);
    while (s.size() < size)
        s += "FF";
    return s + "\r\n:00000001FF\r\n";
}
std::string OneLongLine() { return LongLine(kSize); }
// As long as a file may be.
std::string LongestLine() { return LongLine(ImageText::kMaxFileBytes - 32); }

std::string EmptyLines63MB() { return std::string(63u << 20, '\n'); }
std::string EmptyCrLines() { return std::string(ImageText::kMaxFileBytes - 2, '\r') + "\r\n"; }

// The largest image, each byte in a record of its own after an address
// record: a file that passes, with every line the walks can take.
std::string OneByteRecords()
{
    std::string s;
    for (unsigned a = 0; a < 4096; ++a)
        s += Record(4, 0, {0, 0}) + Record(0, a, {a & 0xFF});
    return s + ":00000001FF\r\n";
}

// The same bytes from the top down (on the 20-pin types every record lies
// below the chip's address counter, which starts from 0 again).
std::string DescendingRecords()
{
    std::string s;
    for (unsigned a = 4096; a-- > 0;)
        s += Record(0, a, {a & 0xFF});
    return s + ":00000001FF\r\n";
}

double MsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// What zandor-cli does with FILE before a write or a verify. Returns one
// line of figures.
std::string OpenAndWalk(const std::string& path)
{
    char line[256];
    const auto t0 = std::chrono::steady_clock::now();
    ImageText image;
    HexLoaderCells cells;
    try {
        image.loadFile(path);
    } catch (const FailureError& e) {
        std::snprintf(line, sizeof line, "refused at loading in %7.1f ms: %s", MsSince(t0),
                      std::string(KindName(e.failure.kind)).c_str());
        return line;
    }
    const size_t lines = image.lineCount();
    cells.Checksum = 0x10000;
    // The check consumes the lines it passes; the view keeps them all.
    ImageText checked = image;
    const HexCheckResult r = CheckImage(checked, cells);
    if (r.outcome != HexOutcome::Passed) {
        std::snprintf(line, sizeof line, "refused by the check in %7.1f ms (%zu lines): %.40s", MsSince(t0), lines,
                      r.message.c_str());
        return line;
    }
    try {
        (void)WalkHexText(image);
    } catch (const FailureError& e) {
        std::snprintf(line, sizeof line, "refused by the walk in %7.1f ms (%zu lines): %s at '%.40s'", MsSince(t0),
                      lines, std::string(KindName(e.failure.kind)).c_str(), e.failure.found.c_str());
        return line;
    }
    std::snprintf(line, sizeof line, "accepted (%d B) in %7.1f ms (%zu lines)", r.codeSize, MsSince(t0), lines);
    return line;
}

// The peak resident memory of this process since it started (VmHWM; the
// rusage figure would include what the parent held before the exec).
long PeakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Runs OpenAndWalk in a child process (this program again, with --case);
// prints its line and its peak memory.
void Bench(const char* what, const std::string& path)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        // A fresh process: its peak memory is the case's alone.
        close(fds[0]);
        dup2(fds[1], 1);
        close(fds[1]);
        execl("/proc/self/exe", "bench_open", "--case", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string result;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        result.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    for (char& c : result)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            c = '?';
    int status = 0;
    waitpid(child, &status, 0);
    const size_t eol = result.find('?');   // the line break after the figure, made printable above
    const long peakKb = eol == std::string::npos ? -1 : std::atol(result.substr(0, eol).c_str());
    std::printf("%-40s peak %6.1f MB  %s%s\n", what, static_cast<double>(peakKb) / 1024.0,
                result.substr(eol == std::string::npos ? 0 : eol + 1).c_str(),
                WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "  [child failed]");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--case") {
        const std::string result = OpenAndWalk(argv[2]);
        std::printf("%ld\n%s", PeakKb(), result.c_str());
        return 0;
    }
    const fs::path dir = fs::temp_directory_path() / ("zandor-bench-open-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const struct {
        const char* what;
        const char* file;
        std::string (*make)();
    } inputs[] = {
        {"10 MB random binary", "random.bin", RandomBytes},
        {"10 MB valid-looking records", "records.hex", ValidLookingRecords},
        {"10 MB single count-00 line", "longline.hex", OneLongLine},
        {"63 MB of empty lines (LF)", "empty-lf.hex", EmptyLines63MB},
        {"4 MB of empty lines (CR)", "empty-cr.hex", EmptyCrLines},
        {"65,536 lines of 16-byte records", "mostlines.hex", MostLines},
        {"4 MB single count-00 line (the most)", "longest.hex", LongestLine},
        {"4 KB in 1-byte records + address recs", "onebyte.hex", OneByteRecords},
        {"4 KB in 1-byte records, top down", "descending.hex", DescendingRecords},
    };
    for (const auto& in : inputs) {
        const std::string path = (dir / in.file).string();
        std::ofstream(path, std::ios::binary) << in.make();
        Bench(in.what, path);
        fs::remove(path);
    }
    Bench("/dev/zero (a device without end)", "/dev/zero");
    fs::remove_all(dir);
    return 0;
}
