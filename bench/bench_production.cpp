// A production run on several boards at once: 2 KB chips programmed (2046
// bytes of image, 2 of serial number) and verified on 1, 2 and 4 simulated
// USB adapters (ftdi:sim) in real time, each board in its own thread of
// zandor-cli. An
// adapter times its own waits, so the boards should not slow each other:
// the goal is a time per round with 4 boards within 1.05 times the time
// with one board. Prints, for each number of boards, the wall time of each
// round (from the run's start to its end, divided by the rounds; the Enter
// comes at once from standard input) and the slowest chip of a round as
// zandor-cli measured it, and their ratio to the single board's.
//
//   bench_production [--cli PATH] [--boards 1,2,4] [--rounds N] [--size BYTES]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/RunAndWait.h"
#include "tests/support/HexImage.h"
#include "tests/support/Spawn.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Settings {
    std::string cli;
    std::vector<unsigned> boards{1, 2, 4};
    unsigned rounds = 3;
    unsigned size = 2046;   // the rest of the 2 KB chip holds the serial number
};

struct Figures {
    double perRound = 0;       // wall time of the run / rounds
    double slowestChip = 0;    // the mean over rounds of the slowest board's chip
    bool ok = false;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Figures Run(const Settings& s, const fs::path& dir, unsigned boards)
{
    std::vector<std::string> args{s.cli, "-p", "AT89C2051", "--mhz", "2394.9", "-q"};
    for (unsigned b = 0; b < boards; ++b) {
        args.push_back("--port");
        const std::string chip = "b" + std::to_string(boards) + "_" + std::to_string(b) + "_%n.chip";
        args.push_back("ftdi:sim,file=" + (dir / chip).string());
    }
    const std::string counter = (dir / ("counter" + std::to_string(boards))).string();
    const std::string log = (dir / ("run" + std::to_string(boards) + ".csv")).string();
    for (const std::string& a : {std::string("production"), (dir / "image.hex").string(), std::string("--serial"),
                                 std::string("07FE:2:be"), std::string("--count"), std::to_string(s.rounds)})
        args.push_back(a);
    args.push_back("--serial-file");
    args.push_back(counter);
    args.push_back("--log");
    args.push_back(log);
    const std::string enter = (dir / "enter.txt").string();
    {
        std::ofstream e(enter);
        for (unsigned r = 1; r < s.rounds; ++r)
            e << "\n";
    }
    const std::string out = (dir / "out.txt").string();
    const auto start = Clock::now();
    const pid_t pid = zt::Start(args, enter, out, out);
    const int status = zt::WaitStatus(pid);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    Figures f;
    if (status != 0) {
        std::fprintf(stderr, "bench_production: zandor-cli ended with %d:\n%s\n", status, ReadAll(out).c_str());
        return f;
    }
    // The chip's seconds are the log's last column; the slowest a round.
    std::map<unsigned, double> slowest;
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    for (unsigned n = 0; std::getline(in, line); ++n) {
        const double seconds = std::stod(line.substr(line.rfind(',') + 1));
        double& worst = slowest[n / boards];
        worst = std::max(worst, seconds);
    }
    double sum = 0;
    for (const auto& [round, seconds] : slowest)
        sum += seconds;
    f.perRound = took / s.rounds;
    f.slowestChip = slowest.empty() ? 0 : sum / static_cast<double>(slowest.size());
    f.ok = slowest.size() == s.rounds;
    return f;
}

std::vector<unsigned> Numbers(const std::string& text)
{
    std::vector<unsigned> out;
    std::stringstream s(text);
    for (std::string item; std::getline(s, item, ',');)
        out.push_back(static_cast<unsigned>(std::stoul(item)));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    Settings s;
    s.cli = zandor::ExecutableDir() + "../bin/zandor-cli";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--cli" && i + 1 < argc)
            s.cli = argv[++i];
        else if (a == "--boards" && i + 1 < argc)
            s.boards = Numbers(argv[++i]);
        else if (a == "--rounds" && i + 1 < argc)
            s.rounds = static_cast<unsigned>(std::stoul(argv[++i]));
        else if (a == "--size" && i + 1 < argc)
            s.size = static_cast<unsigned>(std::stoul(argv[++i]));
        else {
            std::fprintf(stderr, "usage: bench_production [--cli PATH] [--boards 1,2,4] [--rounds N] [--size BYTES]\n");
            return 2;
        }
    }
    if (s.rounds == 0 || s.size == 0 || s.size > 0x07FE || s.boards.empty()) {
        std::fprintf(stderr,
                     "bench_production: --rounds from 1, --size from 1 to 2046 (the serial number sits at 07FE)\n");
        return 2;
    }
    const fs::path dir = fs::temp_directory_path() / ("bench-production-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::map<uint16_t, uint8_t> image;
    for (unsigned a = 0; a < s.size; ++a)
        image[static_cast<uint16_t>(a)] = static_cast<uint8_t>((a * 37 + 11) % 255);   // never FF: every byte a pulse
    {
        std::ofstream f(dir / "image.hex", std::ios::binary);
        f << ztest::HexImage(image);
    }
    std::printf("production of %u-byte images on AT89C2051s behind simulated FT232H adapters, real time, %u rounds\n",
                s.size, s.rounds);
    std::printf("%7s %15s %20s %10s %10s\n", "boards", "s per round", "slowest chip (s)", "ratio", "chips/h");
    double base = 0;
    int status = 0;
    for (unsigned boards : s.boards) {
        const Figures f = Run(s, dir, boards);
        if (!f.ok) {
            status = 1;
            continue;
        }
        if (base == 0)
            base = f.perRound;
        std::printf("%7u %15.2f %20.2f %10.3f %10.0f\n", boards, f.perRound, f.slowestChip, f.perRound / base,
                    boards * 3600.0 / f.perRound);
    }
    std::printf("goal: the ratio with 4 boards at most 1.05\n");
    fs::remove_all(dir);
    return status;
}
