#pragma once
// What the benches share: the 2 KB image they program, the waits and
// register accesses a trace asks for, and the length of one Delay unit on
// this machine.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "chip/CommandUi.h"
#include "chip/TimingProfile.h"
#include "port/Timing.h"
#include "tests/support/HexImage.h"

namespace zbench {

// 2 KB of pseudo-random bytes from address 0, 16 a record, as Intel HEX
// lines (the same bytes every run).
inline std::vector<std::string> Image2k()
{
    std::vector<std::string> lines;
    uint32_t seed = 11;
    for (unsigned a = 0; a < 2048; a += 16) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 16; ++i) {
            seed = seed * 1103515245u + 12345u;
            bytes.push_back(static_cast<uint8_t>((seed >> 16) & 0xFF));
        }
        lines.push_back(ztest::HexRecord(0x00, static_cast<uint16_t>(a), bytes));
    }
    lines.push_back(":00000001FF");
    return lines;
}

// A command's user who answers nothing and lets a verification list every
// differing byte.
struct NoUi : zandor::CommandUi {
    bool mismatch(uint16_t, uint8_t, uint8_t) override { return true; }
};

// The waits of a trace: Sleep milliseconds and Delay units; and the
// register accesses as a parallel port makes them (SetControl and
// SetControlDrive read the control register and write it back).
struct TraceWaits {
    uint64_t sleepMs = 0;
    uint64_t delayUnits = 0;
    uint64_t accesses = 0;

    void add(const std::string& line)
    {
        if (line.rfind("SLEEP ", 0) == 0)
            sleepMs += std::stoull(line.substr(6));
        else if (line.rfind("DELAY ", 0) == 0)
            delayUnits += std::stoull(line.substr(6));
        else if (line.rfind("W ", 0) == 0 || line.rfind("R ", 0) == 0)
            accesses += 1;
        else if (line.rfind("C ", 0) == 0 || line.rfind("D ", 0) == 0)
            accesses += 2;
    }
};

template <class Lines>
TraceWaits CountWaits(const Lines& lines)
{
    TraceWaits w;
    for (const auto& line : lines)
        w.add(line);
    return w;
}

inline TraceWaits CountWaitsInFile(const std::string& tracePath)
{
    TraceWaits w;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);)
        w.add(line);
    return w;
}

// One Delay unit of a profile on `timing`, in seconds: the median of five
// long count-downs with the program's DelayBase.
inline double DelayUnitSeconds(const zandor::Timing& timing, const zandor::TimingProfile& profile)
{
    const uint32_t units = profile.unit.delayBaseScale == 10 ? 10000 : 100000;
    zandor::Timing t = timing;
    std::vector<double> per;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        t.busyWait(units);
        per.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / units);
    }
    std::sort(per.begin(), per.end());
    return per[per.size() / 2];
}

} // namespace zbench
