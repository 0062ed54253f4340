// How close zandor-cli comes to the waits it is made of. Programs, reads and
// verifies full 1 KB, 2 KB and 4 KB images on the simulated board in real
// time, with both timings, and prints each command's wall time beside its
// wait budget: the sum of its Sleep milliseconds and of its Delay units
// times the measured length of one unit. The waits are counted from the
// --trace of the same command run once more in virtual time on the same
// chip (tracing the timed run itself would add a file write per port
// access). The speed of the count-down loop differs between processors of
// one machine (on a virtual machine by as much as 1.7 times), so the bench
// and every zandor-cli it starts are pinned to one processor, and the length
// of a unit is measured there just before and just after each timed run.
// Each command is timed --repeat times and the fastest run is shown: the
// others carry the scheduler's hiccups. Goal: a ratio of at most 1.02.
//
// The simulated board spends one bus cycle (1 us) on every register access,
// as a real port does; that time is in no wait. The last column adds it to
// the budget, which shows what is left for zandor-cli itself. Timed by the
// host's clock, an access of the board takes a little more (about 1.04 us
// where a clock reading costs 30 ns; bench_verify measures it).
//
// The unit is measured by a long count-down in this bench's process. Inside
// zandor-cli's walks the same loop can run faster, by where the code lies
// (seen on an AMD EPYC virtual machine: a 2 KB standard read-out, 1.34 s of
// Delays, took 1.12 s in one build and 1.40 s in another of nearly the same
// code), which makes a command look cheaper than it is: a read-out below
// 1.0 in the last column shows it. Each command's fixed costs (the
// process start, about 1.5 ms, and one stretch of real-time scheduling and
// locked memory, about 1 ms) weigh most in the shortest command, the 1 KB
// and 2 KB short verifications.
//
//   bench_cli [--cli PATH] [--sizes 1024,2048,4096] [--timings standard,short] [--40pin] [--repeat N]
//             [--cpu N]
//
// A full 4 KB write with the standard timing takes about 20 s.
#include <sched.h>
#include <stdlib.h>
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

#include "bench/BenchSupport.h"
#include "platform/RunAndWait.h"
#include "port/Timing.h"
#include "chip/TimingProfile.h"
#include "sim/SimClock.h"
#include "tests/support/HexImage.h"
#include "tests/support/Spawn.h"

using namespace zandor;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Settings {
    std::string cli;
    std::vector<unsigned> sizes{1024, 2048, 4096};
    std::vector<const TimingProfile*> timings{&kStandardTiming, &kShortTiming};
    bool pin40 = false;
    int repeat = 3;
    int cpu = -1;   // -1: the processor the bench starts on
};

std::vector<std::string> SplitCommas(const std::string& s)
{
    std::vector<std::string> out;
    std::stringstream ss(s);
    for (std::string item; std::getline(ss, item, ',');)
        out.push_back(item);
    return out;
}

bool ParseArgs(int argc, char** argv, Settings& s)
{
    s.cli = ExecutableDir() + "../bin/zandor-cli";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--cli" && hasValue) {
            s.cli = argv[++i];
        } else if (a == "--sizes" && hasValue) {
            s.sizes.clear();
            for (const auto& item : SplitCommas(argv[++i])) {
                const unsigned n = static_cast<unsigned>(std::strtoul(item.c_str(), nullptr, 10));
                if (n != 1024 && n != 2048 && n != 4096)
                    return false;
                s.sizes.push_back(n);
            }
        } else if (a == "--timings" && hasValue) {
            s.timings.clear();
            for (const auto& item : SplitCommas(argv[++i])) {
                if (item == "standard")
                    s.timings.push_back(&kStandardTiming);
                else if (item == "short")
                    s.timings.push_back(&kShortTiming);
                else
                    return false;
            }
        } else if (a == "--repeat" && hasValue) {
            s.repeat = std::atoi(argv[++i]);
            if (s.repeat < 1 || s.repeat > 100)
                return false;
        } else if (a == "--cpu" && hasValue) {
            s.cpu = std::atoi(argv[++i]);
            if (s.cpu < 0 || s.cpu >= CPU_SETSIZE)
                return false;
        } else if (a == "--40pin") {
            s.pin40 = true;
        } else {
            return false;
        }
    }
    return true;
}

// Runs zandor-cli quietly; returns the wall time in seconds, or -1 when it
// did not end with the expected exit status.
double RunCli(const std::string& cli, const std::vector<std::string>& args)
{
    std::vector<std::string> strings{cli};
    strings.insert(strings.end(), args.begin(), args.end());
    const auto t0 = Clock::now();
    const pid_t pid = zt::Start(strings, "", "/dev/null", "");
    if (pid < 0)
        return -1;
    const int status = zt::WaitStatus(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    return status == 0 ? wall : -1;
}

// One Delay unit of a profile at this clock, in seconds, with the same
// DelayBase as zandor-cli's.
double DelayUnitSeconds(double mhz, const TimingProfile& profile)
{
    Timing t;
    t.setFromMhz(mhz, profile.unit);
    return zbench::DelayUnitSeconds(t, profile);
}

// `size` random bytes from address 0, 16 a record.
std::string HexImage(unsigned size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::map<uint16_t, uint8_t> bytes;
    for (unsigned address = 0; address < size; ++address)
        bytes[static_cast<uint16_t>(address)] = static_cast<uint8_t>(rng() & 0xFF);
    return ztest::HexImage(bytes);
}

const char* ChipFor(unsigned size, bool pin40)
{
    if (pin40)
        return "AT89C51-12V";
    return size == 1024 ? "AT89C1051" : size == 2048 ? "AT89C2051" : "AT89C4051";
}

} // namespace

int main(int argc, char** argv)
{
    Settings s;
    if (!ParseArgs(argc, argv, s)) {
        std::fprintf(stderr, "usage: bench_cli [--cli PATH] [--sizes 1024,2048,4096] [--timings standard,short] [--40pin] "
                             "[--repeat N] [--cpu N]\n");
        return 2;
    }
    if (access(s.cli.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_cli: cannot run %s (build the zandor-cli target, or give --cli PATH)\n", s.cli.c_str());
        return 2;
    }
    std::string dirPattern = (fs::temp_directory_path() / "zandor-bench-XXXXXX").string();
    if (!mkdtemp(dirPattern.data()))
        return 2;
    const fs::path dir = dirPattern;

    // The children inherit the bench's processor.
    const int cpu = s.cpu >= 0 ? s.cpu : sched_getcpu();
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        std::fprintf(stderr, "bench_cli: cannot run on processor %d\n", cpu);
        return 2;
    }
    const double mhz = MeasureCpuMhz();
    char mhzText[32];
    std::snprintf(mhzText, sizeof mhzText, "%.1f", mhz);
    std::printf("zandor-cli on the simulated board in real time; clock %s MHz; processor %d\n", mhzText, cpu);
    for (const TimingProfile* p : s.timings) {
        Timing t;
        t.setFromMhz(mhz, p->unit);
        std::printf("one delay unit, %-8s (DelayBase %6d): %.3f us\n", p->name, t.DelayBase,
                    DelayUnitSeconds(mhz, *p) * 1e6);
    }
    std::printf("\n%-7s %-12s %-8s %5s %9s %9s %7s %9s %7s\n", "command", "chip", "timing", "bytes", "wall s",
                "budget s", "ratio", "+port s", "ratio");

    bool allRan = true;
    for (const TimingProfile* p : s.timings) {
        for (const unsigned size : s.sizes) {
            const char* chip = ChipFor(size, s.pin40);
            const std::string image = (dir / "image.hex").string();
            std::ofstream(image, std::ios::binary) << HexImage(size, size);
            const std::string chipFile = (dir / "board.chip").string(), twin = (dir / "twin.chip").string();
            std::error_code ec;
            fs::remove(chipFile, ec);
            const std::vector<std::string> common{"--chip", chip, "--mhz", mhzText, "--timing", p->name, "-q"};
            auto args = [&](const std::string& time, const std::string& file, std::vector<std::string> more) {
                std::vector<std::string> a = common;
                a.insert(a.end(), {"--port", "sim:time=" + time + ",file=" + file});
                a.insert(a.end(), more.begin(), more.end());
                return a;
            };
            RunCli(s.cli, args("virtual", chipFile, {"erase"}));
            for (const std::string command : {"write", "read", "verify"}) {
                const std::string target = command == "read" ? (dir / "out.hex").string() : image;
                // write alone, as the window's Write Chip: its verification is timed apart.

                // The budget, from the same command on a twin of the chip in virtual time.
                fs::copy_file(chipFile, twin, fs::copy_options::overwrite_existing, ec);
                const std::string trace = (dir / "trace.txt").string();
                auto run = [&](std::vector<std::string> a) {
                    // write alone, as the window's Write Chip: verify is timed on its own.
                    if (command == "write")
                        a.insert(a.begin(), "--no-verify");
                    return a;
                };
                RunCli(s.cli, args("virtual", twin, run({"--trace", trace, command, target})));
                const zbench::TraceWaits w = zbench::CountWaitsInFile(trace);
                double wall = -1, budget = 0;
                for (int r = 0; r < s.repeat; ++r) {
                    const double before = DelayUnitSeconds(mhz, *p);
                    const double t = RunCli(s.cli, args("real", chipFile, run({command, target})));
                    const double unit = (before + DelayUnitSeconds(mhz, *p)) / 2;
                    if (t < 0) {
                        wall = -1;
                        break;
                    }
                    if (wall < 0 || t < wall) {
                        wall = t;
                        budget = w.sleepMs / 1000.0 + static_cast<double>(w.delayUnits) * unit;
                    }
                }
                if (wall < 0) {
                    std::printf("%-7s %-12s %-8s %5u   failed\n", command.c_str(), chip, p->name, size);
                    allRan = false;
                    continue;
                }
                const double io = static_cast<double>(w.accesses) * sim::kRealPortAccessNs / 1e9;
                std::printf("%-7s %-12s %-8s %5u %9.3f %9.3f %7.3f %9.3f %7.3f\n", command.c_str(), chip, p->name, size,
                            wall, budget, wall / budget, io, wall / (budget + io));
                std::fflush(stdout);
            }
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return allRan ? 0 : 1;
}
