// The USB adapter backend through the adapter model: a 2 KB write, its
// verification and a read-out of the AT89C2051, with both timings and a
// read's round trip of 125 us, 250 us and 1 ms. For each: the adapter time
// over the wait budget (the timing profile's nominal waits of the command),
// the adapter time over what a parallel port at 1 us a register access
// takes with the same waits ("vs LPT", as bench_cli counts it), the USB
// transfers, the round trips the PC waited for answers, and the longest and
// shortest programming pulse the board saw. Each run is made with a PC that
// is never late (the adapter and the round trips alone), and twice with the
// model paced by this PC (every transfer reaches the adapter no earlier than
// the program made it, the time this PC takes to make the stream counts
// too): idle, and with a busy loop on every processor. The pulses come from
// the stream, so they stay the same; a last run holds every USB packet
// after a transfer's first back by 1 ms, and they stay the same there too.
// Every run is made twice: with an adapter whose commands take no time at
// all, and with the model's figure for each command (MpsseModel::kCommandNs).
// The encoder rounds each wait up to whole clocks and takes nothing off for
// the commands, so with no command time what is left above the budget is
// the round trips the PC waits for; with the model's figure each state
// also stands the time of its commands.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "chip/ChipStation.h"
#include "chip/DevicePart.h"
#include "image/HexWalk.h"
#include "port/MpsseEncoder.h"
#include "port/Trace.h"
#include "sim/MpsseModel.h"
#include "sim/SimClock.h"
#include "sim/SimulatedBoard.h"

using namespace zandor;

namespace {

// Between the model and the board: how long the programming pulses (control
// 0x0F) stood, by the board's clock.
class PulseMeter : public PortIo {
public:
    explicit PulseMeter(PortIo& b) : board(b) {}
    uint8_t readData() override { return board.readData(); }
    void writeData(uint8_t v) override { board.writeData(v); }
    uint8_t readControl() override { return board.readControl(); }
    void writeControl(uint8_t v) override
    {
        const bool on = (v & 0x0F) == 0x0F;
        const int64_t now = board.clockNs();
        if (on && !pulseOn)
            began = now;
        if (!on && pulseOn) {
            longest = std::max(longest, now - began);
            shortest = std::min(shortest, now - began);
        }
        pulseOn = on;
        board.writeControl(v);
    }
    int64_t clockNs() override { return board.clockNs(); }
    void holdUntilNs(int64_t ns) override { board.holdUntilNs(ns); }
    std::string describe() const override { return "pulse meter"; }

    PortIo& board;
    bool pulseOn = false;
    int64_t began = 0, longest = 0, shortest = INT64_MAX;
};

// `paced`: transfers reach the model no earlier than this PC makes them;
// otherwise the PC is never late and only the adapter and the round trips
// count. `packetLateNs`: the model takes 64-byte packets, each after a
// transfer's first that late.
void RunProfile(const TimingProfile& profile, int64_t commandNs, const char* load, bool paced, int64_t roundTripNs,
                int64_t packetLateNs = 0)
{
    auto board = SimulatedBoard::create("chip=AT89C2051,time=virtual").board;
    PulseMeter meter(*board);
    auto model = std::make_unique<sim::MpsseModel>(meter, MpssePins{}.control, commandNs);
    sim::MpsseModel& m = *model;
    m.pacedByHost(paced);
    m.setRoundTrip(roundTripNs);
    if (packetLateNs > 0)
        m.holdPackets(MpsseEncoder::kPacketBytes, packetLateNs);
    std::string detail;
    m.open(FtdiDevice{}, &detail);
    MpsseEncoder encoder(std::move(model), MpssePins{}, "model");
    if (const std::optional<Failure> failure = encoder.start()) {
        std::printf("start failed: %s\n", failure->detail.c_str());
        return;
    }
    MemoryTrace trace;
    ChipStation session(encoder, &trace, profile);
    zbench::NoUi ui;
    session.startUp(2000.0, false);
    ImageText text;
    text.setLines(zbench::Image2k());
    const ByteSegments plan = WalkHexText(text).bytes;
    session.erase(*FindDevicePart("AT89C2051"), ui);

    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const DevicePart& part = *FindDevicePart("AT89C2051");
    ByteMap out;
    const Step steps[] = {
        {"write 2 KB", [&] { session.write(part, plan, ui); }},
        {"verify 2 KB", [&] { session.verify(part, plan, ui); }},
        {"read 2 KB", [&] { session.read(part, out, ui); }},
    };
    for (const Step& s : steps) {
        trace.lines.clear();
        meter.longest = 0;
        meter.shortest = INT64_MAX;
        const int64_t t0 = m.nowNs();
        const uint64_t x0 = m.transfers(), r0 = m.roundTrips();
        s.run();
        encoder.flush();
        const int64_t took = m.nowNs() - t0;
        // The nominal waits of the command, and what a parallel port adds
        // for its register accesses.
        const zbench::TraceWaits w = zbench::CountWaits(trace.lines);
        const int64_t budget = static_cast<int64_t>(w.delayUnits) * profile.unit.nominalNs +
                               static_cast<int64_t>(w.sleepMs) * 1000000;
        const int64_t port = budget + static_cast<int64_t>(w.accesses) * sim::kRealPortAccessNs;
        const uint64_t trips = m.roundTrips() - r0;
        std::printf("%-8s %4lld ns %-10s %5lld us %-12s %9.1f ms %9.1f ms %7.4f %7.4f %9llu %8llu", profile.name,
                    static_cast<long long>(commandNs), load, static_cast<long long>(roundTripNs / 1000), s.name,
                    took / 1e6, budget / 1e6, double(took) / double(budget), double(took) / double(port),
                    static_cast<unsigned long long>(m.transfers() - x0), static_cast<unsigned long long>(trips));
        if (meter.longest > 0)
            std::printf("  %6.2f..%6.2f us", meter.shortest / 1e3, meter.longest / 1e3);
        std::printf("\n");
    }
}

} // namespace

// No time at all for an adapter command, and the model's figure.
constexpr int64_t kCommandTimes[] = {0, sim::MpsseModel::kCommandNs};

int main()
{
    std::printf("USB adapter through the adapter model (AT89C2051, 2 KB; delay unit: standard %lld us, short %lld us;\n"
                "adapter clock %lld ns, each wait rounded up to it; each command of the adapter takes 0 ns or the\n"
                "model's %lld ns; a read's answer reaches the PC a round trip after the adapter had it)\n",
                static_cast<long long>(kStandardTiming.unit.nominalNs / 1000),
                static_cast<long long>(kShortTiming.unit.nominalNs / 1000),
                static_cast<long long>(MpsseEncoder::kClockNs), static_cast<long long>(sim::MpsseModel::kCommandNs));
    std::printf("%-8s %7s %-10s %8s %-12s %12s %12s %7s %7s %9s %8s  %s\n", "timing", "command", "load",
                "round trip", "command", "adapter time", "wait budget", "ratio", "vs LPT", "transfers", "trips",
                "PROG pulse");
    struct Run {
        const char* load;
        bool paced, loaded;
    };
    for (const Run& run : {Run{"never late", false, false}, Run{"idle", true, false}, Run{"busy", true, true}}) {
        const bool loaded = run.loaded;
        std::atomic<bool> stop{false};
        std::vector<std::thread> spinners;
        if (loaded)
            for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
                spinners.emplace_back([&stop] {
                    volatile uint64_t n = 0;
                    while (!stop.load(std::memory_order_relaxed))
                        n = n + 1;
                });
        for (int64_t commandNs : kCommandTimes)
            for (const TimingProfile* p : {&kStandardTiming, &kShortTiming})
                for (int64_t trip : {125'000, 250'000, 1'000'000})
                    RunProfile(*p, commandNs, run.load, run.paced, trip);
        stop = true;
        for (auto& t : spinners)
            t.join();
    }
    // A bus that keeps every packet after a transfer's first 1 ms: the
    // adapter time grows, the programming pulses stay as they are.
    for (int64_t commandNs : kCommandTimes)
        for (const TimingProfile* p : {&kStandardTiming, &kShortTiming})
            RunProfile(*p, commandNs, "pkt 1 ms", false, 250'000, 1'000'000);
    return 0;
}
