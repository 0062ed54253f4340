// Where a short verification's time goes beyond its waits. The same 2 KB
// AT89C2051 verification with the short timing (the window's Verify Chip:
// no signature read, no process start) is timed in this process through
// three ports, pinned to one processor:
//
//   simulated board  the board in real time: 1 us a register access, and
//                    the work of its model (latches, chip, clock readings)
//   1 us port        the board's answers played back, exactly 1 us spent on
//                    every access and nothing else: what a parallel port's
//                    I/O bus cycle costs
//   free port        the same answers, no time at all: the program's waits
//                    and its own work between them
//
// Each is set beside its budget: the Delay units of the verification's
// trace times the measured length of one unit, plus 1 us a register access
// for the first two. What is left over is the program's own work (the free
// port) and, above that, the board model's (simulated board less 1 us port).
//
// The count-down loop does not always run at the speed of the long
// count-down that measures a unit: on some processors (seen on an AMD EPYC
// virtual machine) the same loop inside the walk runs up to a quarter
// faster or not, by where the program's code happens to lie. So each port
// is timed a second time with its Delays taken as done ("left out"): what
// remains is the accesses and the work, measured without the loop.
//
// A real-time stretch (SCHED_FIFO and the memory lock, taken by every
// command on a port that really waits) is timed apart: it is a fixed cost
// of each stage, in each row.
//
//   bench_verify [--repeat N] [--cpu N] [--standard]
#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "chip/ChipStation.h"
#include "chip/DevicePart.h"
#include "image/HexWalk.h"
#include "platform/Realtime.h"
#include "port/Timing.h"
#include "port/Trace.h"
#include "sim/SimulatedBoard.h"

using namespace zandor;
using Clock = std::chrono::steady_clock;

namespace {

// Answers every read with the byte the board gave at that read; holds the
// control register. With `accessNs`, each access takes that long by the
// host's clock, counted from its start; with skipDelays, every Delay is
// taken as done.
class PlaybackPort : public PortIo {
public:
    PlaybackPort(std::vector<uint8_t> answers, int64_t accessNs) : answers_(std::move(answers)), accessNs_(accessNs) {}

    uint8_t readData() override
    {
        cycle();
        const uint8_t v = next_ < answers_.size() ? answers_[next_] : 0xFF;
        ++next_;
        return v;
    }
    void writeData(uint8_t) override { cycle(); }
    uint8_t readControl() override
    {
        cycle();
        return control_;
    }
    void writeControl(uint8_t v) override
    {
        cycle();
        control_ = v;
    }
    bool waitsForReal() const override { return true; }
    std::string describe() const override { return "playback port"; }
    bool takeDelay(uint32_t, uint32_t) override { return skipDelays; }
    void rewind() { next_ = 0; }
    bool skipDelays = false;

private:
    void cycle() const
    {
        if (accessNs_ == 0)
            return;
        const auto end = Clock::now() + std::chrono::nanoseconds(accessNs_);
        while (Clock::now() < end) {
        }
    }

    std::vector<uint8_t> answers_;
    size_t next_ = 0;
    uint8_t control_ = 0x07;
    int64_t accessNs_;
};

// The simulated board with its Delays taken as done when `skipDelays`.
class Through : public PortIo {
public:
    explicit Through(PortIo& port) : port_(port) {}
    uint8_t readData() override { return port_.readData(); }
    void writeData(uint8_t v) override { port_.writeData(v); }
    uint8_t readControl() override { return port_.readControl(); }
    void writeControl(uint8_t v) override { port_.writeControl(v); }
    bool takeSleep(uint32_t ms) override { return port_.takeSleep(ms); }
    bool takeDelay(uint32_t n, uint32_t steps) override { return skipDelays || port_.takeDelay(n, steps); }
    int64_t clockNs() override { return port_.clockNs(); }
    void holdUntilNs(int64_t ns) override { port_.holdUntilNs(ns); }
    bool waitsForReal() const override { return port_.waitsForReal(); }
    std::vector<Failure> atStopPoint() override { return port_.atStopPoint(); }
    std::string describe() const override { return port_.describe(); }
    bool skipDelays = false;

private:
    PortIo& port_;
};

// The fastest of `repeat` verifications on a station over `io`, in seconds;
// -1 when one differed.
template <class Before>
double TimeVerify(PortIo& io, double mhz, const TimingProfile& profile, const DevicePart& part,
                  const ByteSegments& image, int repeat, Before before)
{
    double best = -1;
    for (int r = 0; r < repeat; ++r) {
        before();
        ChipStation station(io, nullptr, profile);
        station.startUp(mhz, false);
        zbench::NoUi ui;
        const auto t0 = Clock::now();
        const VerifyOutcome out = station.verify(part, image, ui);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (out.differs || !out.complete)
            return -1;
        if (best < 0 || s < best)
            best = s;
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    int repeat = 5;
    int cpu = -1;
    const TimingProfile* profile = &kShortTiming;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--repeat" && i + 1 < argc) {
            repeat = std::atoi(argv[++i]);
        } else if (a == "--cpu" && i + 1 < argc) {
            cpu = std::atoi(argv[++i]);
        } else if (a == "--standard") {
            profile = &kStandardTiming;
        } else {
            std::fprintf(stderr, "usage: bench_verify [--repeat N] [--cpu N] [--standard]\n");
            return 2;
        }
    }
    if (repeat < 1 || repeat > 100 || cpu >= CPU_SETSIZE) {
        std::fprintf(stderr, "bench_verify: --repeat 1 to 100, --cpu below %d\n", CPU_SETSIZE);
        return 2;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu >= 0 ? cpu : sched_getcpu(), &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        std::fprintf(stderr, "bench_verify: cannot run on processor %d\n", cpu);
        return 2;
    }

    const DevicePart& part = *FindDevicePart("AT89C2051");
    ImageText text;
    text.setLines(zbench::Image2k());
    const ByteSegments image = WalkHexText(text).bytes;
    const double mhz = MeasureCpuMhz();

    // The chip with the image in it, and what it answers, from the same
    // start-up and verification in virtual time.
    std::string error;
    std::vector<uint8_t> memory(2048, 0xFF);
    for (const auto& s : image.segments)
        std::copy(s.bytes.begin(), s.bytes.end(), memory.begin() + s.start);
    auto makeBoard = [&](const char* time) {
        auto b = SimulatedBoard::create(std::string("chip=AT89C2051,time=") + time).board;
        if (b)
            b->setMemory(memory);
        return b;
    };
    auto virtualBoard = makeBoard("virtual");
    if (!virtualBoard) {
        std::fprintf(stderr, "bench_verify: %s\n", error.c_str());
        return 1;
    }
    MemoryTrace trace;
    zbench::TraceWaits counts;
    std::vector<uint8_t> answers;
    {
        ChipStation station(*virtualBoard, &trace, *profile);
        station.startUp(mhz, false);
        const size_t startUpLines = trace.lines.size();
        zbench::NoUi ui;
        station.verify(part, image, ui);
        counts = zbench::CountWaits(std::vector<std::string>(trace.lines.begin() + static_cast<std::ptrdiff_t>(startUpLines), trace.lines.end()));
        for (const auto& l : trace.lines)
            if (l.rfind("R ", 0) == 0)
                answers.push_back(static_cast<uint8_t>(std::stoul(l.substr(2), nullptr, 16)));
    }

    Timing timing;
    timing.setFromMhz(mhz, profile->unit);
    const double unit = zbench::DelayUnitSeconds(timing, *profile);
    const double waits = static_cast<double>(counts.delayUnits) * unit + static_cast<double>(counts.sleepMs) / 1000;
    const double io = static_cast<double>(counts.accesses) * 1e-6;
    std::printf("%s verification of 2 KB (AT89C2051), clock %.1f MHz, one delay unit %.3f us\n", profile->name, mhz,
                unit * 1e6);
    std::printf("its trace: %llu Delay units, %llu ms of Sleep, %llu register accesses\n\n",
                static_cast<unsigned long long>(counts.delayUnits), static_cast<unsigned long long>(counts.sleepMs),
                static_cast<unsigned long long>(counts.accesses));

    double section = -1;
    for (int r = 0; r < repeat; ++r) {
        const auto t0 = Clock::now();
        { const RealtimeSection s(true); }
        const double d = std::chrono::duration<double>(Clock::now() - t0).count();
        if (section < 0 || d < section)
            section = d;
    }

    std::printf("%-16s %-10s %9s %9s %7s %12s\n", "port", "count-down", "wall ms", "budget ms", "ratio", "over/byte us");
    auto row = [&](const char* name, bool skip, double wall, double budget) {
        if (wall < 0) {
            std::printf("%-16s   failed (a byte differed)\n", name);
            return;
        }
        char ratio[16] = "-";
        if (budget > 0)
            std::snprintf(ratio, sizeof ratio, "%.3f", wall / budget);
        std::printf("%-16s %-10s %9.3f %9.3f %7s %12.3f\n", name, skip ? "left out" : "counted", wall * 1e3,
                    budget * 1e3, ratio, (wall - budget) * 1e6 / image.byteTotal);
    };
    auto realBoard = makeBoard("real");
    if (!realBoard) {
        std::fprintf(stderr, "bench_verify: %s\n", error.c_str());
        return 1;
    }
    Through board(*realBoard);
    PlaybackPort timed(answers, 1000);
    PlaybackPort free(answers, 0);
    for (const bool skip : {false, true}) {
        board.skipDelays = timed.skipDelays = free.skipDelays = skip;
        const double w = skip ? 0 : waits;
        row("simulated board", skip, TimeVerify(board, mhz, *profile, part, image, repeat, [] {}), w + io);
        row("1 us port", skip, TimeVerify(timed, mhz, *profile, part, image, repeat, [&] { timed.rewind(); }), w + io);
        row("free port", skip, TimeVerify(free, mhz, *profile, part, image, repeat, [&] { free.rewind(); }), w);
    }
    std::printf("\nreal-time stretch (scheduling and memory lock, begin and end): %.3f ms\n", section * 1e3);
    return 0;
}
