// How long d51.exe takes for a full 4 KB chip image, the disassembly view's
// usual case after Read Chip. Goal: under 50 ms a run. Times whole runs of
// the program (start, read, trace, listing, write) on three images:
//   random   4096 random bytes: paths everywhere, the most tracing work
//   blank    4096 bytes of FFH: an erased chip
//   program  an sdcc program (tests/fixtures/d51/dispatch.c) padded with
//            FFH to 4 KB, as read back from a chip; skipped without sdcc
// Each image is disassembled --runs times; the fastest, median and slowest
// run are shown.
//
//   bench_d51 [--d51 PATH] [--runs N]
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/RunAndWait.h"
#include "tests/support/HexImage.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kChipSize = 4096;

std::string HexText(const std::vector<std::uint8_t>& bytes)
{
    std::map<std::uint16_t, std::uint8_t> image;
    for (std::size_t at = 0; at < bytes.size(); ++at)
        image[static_cast<std::uint16_t>(at)] = bytes[at];
    return ztest::HexImage(image, "\n");
}

// The bytes of an Intel HEX file (data records only), FFH elsewhere.
bool ReadHex(const fs::path& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 11 || line[0] != ':')
            continue;
        const unsigned count = std::stoul(line.substr(1, 2), nullptr, 16);
        const unsigned address = std::stoul(line.substr(3, 4), nullptr, 16);
        if (std::stoul(line.substr(7, 2), nullptr, 16) != 0)
            continue;
        for (unsigned i = 0; i < count; ++i) {
            if (address + i >= bytes.size())
                return false;
            bytes[address + i] = static_cast<std::uint8_t>(std::stoul(line.substr(9 + 2 * i, 2), nullptr, 16));
        }
    }
    return true;
}

bool Run(const std::string& commandLine)
{
    return std::system(commandLine.c_str()) == 0;
}

double TimeOneRun(const std::string& d51, const fs::path& dir)
{
    const auto start = Clock::now();
    if (!zandor::RunAndWait(d51, {"image"}, dir.string()))
        return -1;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return fs::exists(dir / "image.d51") ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string d51 = zandor::ExecutableDir() + "../bin/d51.exe";
    int runs = 20;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--d51" && i + 1 < argc) {
            d51 = argv[++i];
        } else if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_d51 [--d51 PATH] [--runs N]\n");
            return 2;
        }
    }
    d51 = fs::absolute(d51).string();
    if (!fs::exists(d51)) {
        std::fprintf(stderr, "bench_d51: %s not found (build the d51 target, or give --d51)\n", d51.c_str());
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "bench-d51-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("bench_d51: mkdtemp");
        return 2;
    }
    const fs::path dir = pattern;

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> images;
    std::mt19937 random(51);
    std::vector<std::uint8_t> noise(kChipSize);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(random() & 0xFF);
    images.emplace_back("random", noise);
    images.emplace_back("blank", std::vector<std::uint8_t>(kChipSize, 0xFF));
    const fs::path source = fs::path(ZANDOR_SOURCE_DIR) / "tests/fixtures/d51/dispatch.c";
    std::vector<std::uint8_t> program(kChipSize, 0xFF);
    if (Run("command -v sdcc >/dev/null 2>&1") &&
        Run("cd '" + dir.string() + "' && sdcc -mmcs51 '" + source.string() + "' >/dev/null 2>&1") &&
        ReadHex(dir / "dispatch.ihx", program)) {
        images.emplace_back("program", program);
    } else {
        std::printf("program: skipped (sdcc is not installed or did not compile %s)\n", source.c_str());
    }

    std::printf("d51.exe on 4096-byte images, %d runs each (goal: under 50 ms a run)\n", runs);
    std::printf("%-8s %10s %10s %10s\n", "image", "fastest", "median", "slowest");
    bool allUnderGoal = true;
    for (const auto& [name, bytes] : images) {
        std::ofstream(dir / "image.hex", std::ios::binary) << HexText(bytes);
        std::vector<double> times;
        for (int r = 0; r < runs; ++r) {
            const double ms = TimeOneRun(d51, dir);
            if (ms < 0) {
                std::fprintf(stderr, "bench_d51: d51.exe made no listing of the %s image\n", name.c_str());
                fs::remove_all(dir);
                return 1;
            }
            times.push_back(ms);
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        allUnderGoal = allUnderGoal && median < 50.0;
        std::printf("%-8s %8.1f ms %8.1f ms %8.1f ms\n", name.c_str(), times.front(), median, times.back());
    }
    // What starting any program costs on this machine right now.
    std::vector<double> starts;
    for (int r = 0; r < runs; ++r) {
        const auto start = Clock::now();
        zandor::RunAndWait("/bin/true", {}, dir.string());
        starts.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(starts.begin(), starts.end());
    std::printf("%-8s %8.1f ms %8.1f ms %8.1f ms   (/bin/true: the cost of starting a program)\n", "start",
                starts.front(), starts[starts.size() / 2], starts.back());
    std::printf("%s\n", allUnderGoal ? "goal met: every median under 50 ms" : "goal missed: a median of 50 ms or more");
    fs::remove_all(dir);
    return 0;
}
