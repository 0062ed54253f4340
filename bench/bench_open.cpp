// Opening a large file by mistake: how long loading and checking take for
// 10 MB of random bytes, 10 MB of valid-looking records, and one 10 MB line
// that the check walks to its end. Prints figures; asserts nothing.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "image/IntelHexCheck.h"
#include "image/ImageText.h"

namespace fs = std::filesystem;
using zandor::HexOutcome;

namespace {

constexpr size_t kSize = 10u * 1024u * 1024u;

std::string RandomBytes()
{
    std::mt19937_64 rng(1);
    std::string s(kSize, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng());
    return s;
}

// Data records of 16 bytes with correct checksums, addresses wrapping at
// 64 KiB, and an end record.
std::string ValidLookingRecords()
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(kSize + 64);
    unsigned addr = 0;
    while (s.size() < kSize) {
        unsigned sum = 0;
        auto put = [&](unsigned b) {
            s += digits[(b >> 4) & 0xF];
            s += digits[b & 0xF];
            sum += b;
        };
        s += ':';
        put(16);
        put((addr >> 8) & 0xFF);
        put(addr & 0xFF);
        put(0);
        for (unsigned i = 0; i < 16; ++i)
            put((addr + i * 7) & 0xFF);
        put((0x100 - (sum & 0xFF)) & 0xFF);
        s += "\r\n";
        addr = (addr + 16) & 0xFFFF;
    }
    s += ":00000001FF\r\n";
    return s;
}

// A count-00 record with a nonzero address runs on to its line break.
std::string OneLongLine()
{
    std::string s = ":0011";
    s.reserve(kSize + 16);
    while (s.size() < kSize)
        s += "FF";
    s += "\r\n:00000001FF\r\n";
    return s;
}

const char* Name(HexOutcome o)
{
    switch (o) {
    case HexOutcome::Passed: return "passed";
    case HexOutcome::Failed: return "failed";
    case HexOutcome::TooLarge: return "too large";
    }
    return "?";
}

double MsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Bench(const char* what, const std::string& path)
{
    for (int run = 0; run < 3; ++run) {
        zandor::ImageText image;
        zandor::HexLoaderCells cells;
        const auto t0 = std::chrono::steady_clock::now();
        image.loadFile(path);
        const double loadMs = MsSince(t0);
        const size_t lines = image.lineCount();
        const auto t1 = std::chrono::steady_clock::now();
        const auto r = zandor::CheckImage(image, cells);
        const double checkMs = MsSince(t1);
        std::printf("%-28s run %d: %8zu lines, load %7.1f ms, check %7.1f ms, total %7.1f ms -> %s\n", what, run + 1,
                    lines, loadMs, checkMs, loadMs + checkMs, Name(r.outcome));
    }
}

} // namespace

int main()
{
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
    };
    for (const auto& in : inputs) {
        const std::string path = (dir / in.file).string();
        std::ofstream(path, std::ios::binary) << in.make();
        Bench(in.what, path);
    }
    fs::remove_all(dir);
    return 0;
}
