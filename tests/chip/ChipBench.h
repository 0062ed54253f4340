#pragma once
// A recording port for the traffic tests of the chip commands, and the board
// sequences written out as the expected traffic, step by step, in the trace
// format. A wait that differs between zandor and zandor2 is written
// "standard / short"; "-" stands for no wait.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "chip/ChipStation.h"
#include "chip/DevicePart.h"
#include "tests/chip/TextWalk.h"
#include "port/Port.h"
#include "port/PortIo.h"
#include "port/Timing.h"
#include "port/Trace.h"

namespace zandor::test {

// Records what reaches the registers; ReadData answers from a script, then
// with `idle`. Waits are virtual: they are noted with the control register's
// value at that moment and take no time.
class RecordingIo : public PortIo {
public:
    struct Hold {
        bool sleep;
        uint32_t n;
        uint8_t control;
    };

    uint8_t readData() override
    {
        ++reads;
        if (script.empty())
            return idle;
        const uint8_t v = script.front();
        script.pop_front();
        return v;
    }
    void writeData(uint8_t v) override { data = v; ++writes; }
    uint8_t readControl() override { return control; }
    void writeControl(uint8_t v) override { control = v; ++writes; }
    bool takeSleep(uint32_t ms) override { holds.push_back({true, ms, control}); return true; }
    bool takeDelay(uint32_t n, uint32_t) override { holds.push_back({false, n, control}); return true; }
    std::string describe() const override { return "recording port"; }

    std::deque<uint8_t> script;
    uint8_t idle = 0xFF;
    uint8_t data = 0;
    uint8_t control = 0;
    int reads = 0;
    int writes = 0;
    std::vector<Hold> holds;
};

// One command's world: a station on the recording port, with a trace.
struct Bench {
    explicit Bench(const TimingProfile& p) : station(io, &trace, p) {}
    RecordingIo io;
    MemoryTrace trace;
    ChipStation station;
    ChipState& state = station.state;
    ChipContext ctx = station.context();
};

using Seq = std::vector<std::string>;

inline bool IsShort(const TimingProfile& p) { return &p == &kShortTiming; }

// The trace a profile gives for a written sequence: picks the standard or
// the short side of "a / b" entries and drops "-".
inline Seq Expand(const Seq& written, const TimingProfile& p)
{
    Seq out;
    for (const auto& e : written) {
        std::string s = e;
        if (const auto slash = e.find(" / "); slash != std::string::npos)
            s = IsShort(p) ? e.substr(slash + 3) : e.substr(0, slash);
        if (s != "-")
            out.push_back(s);
    }
    return out;
}

inline Seq Cat(std::initializer_list<Seq> parts)
{
    Seq out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline void Append(Seq& to, const Seq& s) { to.insert(to.end(), s.begin(), s.end()); }

inline Seq Times(int n, const Seq& s)
{
    Seq out;
    for (int i = 0; i < n; ++i)
        out.insert(out.end(), s.begin(), s.end());
    return out;
}

inline std::string H(unsigned v)
{
    static const char d[] = "0123456789ABCDEF";
    return {d[(v >> 4) & 15], d[v & 15]};
}

// Compares traces and names the first step where they part.
inline void ExpectTraffic(const Seq& actual, const Seq& expected)
{
    const size_t n = std::min(actual.size(), expected.size());
    for (size_t i = 0; i < n; ++i)
        if (actual[i] != expected[i]) {
            ADD_FAILURE() << "traffic differs at step " << i << ": got \"" << actual[i] << "\", expected \""
                          << expected[i] << "\"";
            return;
        }
    EXPECT_EQ(actual.size(), expected.size()) << "traffic lengths differ";
}

// ---- The sequences, as docs/board-protocol.md gives them ----

inline const Seq kOpening1to9 = {"C 07", "DELAY 1", "W 80", "DELAY 1", "C 05", "DELAY 1", "C 07", "DELAY 1", "D 07"};
inline const Seq kOpening = Cat({kOpening1to9, {"DELAY 20"}});
inline const Seq kClosing = {"W 80", "DELAY 1", "C 05", "DELAY 1", "D 07", "W 00", "C 27"};
// A closing sequence that begins while the data lines are released (after a
// byte read, after lock bit 3 of the 40-pin chips) drives them first, so
// that its 0x80 reaches latch B and the 12 V go off.
inline const Seq kDriveBeforeClosing = {"D 07"};
inline const Seq kClosingReleased = Cat({kDriveBeforeClosing, kClosing});

inline const Seq kErase20 = {"W 40", "DELAY 1", "C 06", "DELAY 20", "C 07", "DELAY 20", "W 00", "DELAY 1",
                             "C 05", "DELAY 1", "C 07", "DELAY 20", "SLEEP 2", "C 0B", "SLEEP 15", "D 07"};
inline Seq Erase40(const std::string& first)
{
    return {"W " + first, "DELAY 1", "C 05", "DELAY 1", "C 27", "DELAY 4", "C 23", "DELAY 20", "C 0B", "SLEEP 12", "D 07"};
}

// Programming.
inline const Seq kSetup20 = {"W 8C", "DELAY 1", "C 06", "DELAY 20", "C 07", "DELAY 20", "D 04",
                             "SLEEP 1", "D 07", "W 80", "DELAY 1", "C 05", "DELAY 1", "C 07",
                             "SLEEP 1", "W 00", "DELAY 1", "C 05", "DELAY 1", "C 07", "DELAY 20"};
inline const Seq kCounterStep = {"W 9C", "DELAY 1", "C 06", "DELAY 4 / DELAY 1", "C 07", "DELAY 20 / DELAY 1",
                                 "W 8C", "DELAY 1", "C 06", "DELAY 4 / DELAY 1", "C 07"};
inline const Seq kRecordStart = {"C 07", "DELAY 1"};
inline Seq ProgByte20(const std::string& onLines, bool bidi)
{
    Seq s = {"W " + onLines, "DELAY 1", "SLEEP 1 / DELAY 30"};
    if (!bidi)
        s.push_back("SLEEP 1");
    return Cat({s, {"C 0F", "DELAY 1", "C 07", "SLEEP 3 / SLEEP 2"}, kCounterStep});
}
inline Seq ProgByte40(const std::string& low, const std::string& high, const std::string& data, bool bidi)
{
    Seq s = {"W " + low, "DELAY 1", "C 06", "DELAY 1", "C 07", "DELAY 1", "W " + high, "DELAY 1", "C 05",
             "DELAY 1", "C 07", "DELAY 1", "W " + data, "DELAY 1", "SLEEP 1 / DELAY 30"};
    if (!bidi)
        s.push_back("SLEEP 1");
    return Cat({s, {"C 0F", "DELAY 1", "C 07", "SLEEP 3 / SLEEP 2"}});
}

// Read-out.
inline const Seq kReadSetup20 = {"D 07", "W 8C", "DELAY 1", "C 06", "DELAY 20", "C 07", "DELAY 20", "D 04",
                                 "DELAY 40", "D 07", "W 80", "DELAY 1", "C 05", "DELAY 1", "C 07", "DELAY 1",
                                 "W 0C", "DELAY 1", "C 06", "DELAY 20", "C 07", "DELAY 20"};
inline const Seq kReadCounterStep = {"D 07", "W 1C", "DELAY 1", "C 06", "DELAY 4", "C 07",
                                     "DELAY 20", "W 0C", "DELAY 1", "C 06", "DELAY 4", "C 07"};
inline const Seq kReadPrefix = {"C 07", "DELAY 4", "W 80", "DELAY 4", "C 05", "DELAY 4", "C 07", "DELAY 4", "D 07", "DELAY 8"};
inline Seq ReadByte20(const std::string& raw)
{
    return Cat({{"C 27", "DELAY 10", "R " + raw, "DELAY 1"}, kReadCounterStep});
}
inline Seq ReadByte40(const std::string& low, const std::string& high, const std::string& raw)
{
    return {"W " + low, "DELAY 4", "C 06", "DELAY 4", "C 07", "DELAY 4", "W " + high, "DELAY 4", "C 05",
            "DELAY 4", "C 07", "DELAY 4", "C 27", "DELAY 10", "C 23", "DELAY 40", "R " + raw};
}

// Verification.
inline const Seq kVerSetup20 = {"D 07", "W 8C", "DELAY 1", "C 06", "DELAY 20 / DELAY 1", "C 07",
                                "DELAY 20 / DELAY 1", "D 04", "DELAY 40 / DELAY 2", "D 07", "W 80",
                                "DELAY 1", "C 05", "DELAY 1", "C 07", "DELAY 1", "W 0C", "DELAY 1",
                                "C 06", "DELAY 20 / DELAY 1", "C 07", "DELAY 20 / DELAY 1"};
inline const Seq kVerCounterStep = {"D 07", "W 1C", "DELAY 1", "C 06", "DELAY 4 / DELAY 2", "C 07",
                                    "DELAY 20 / DELAY 1", "W 0C", "DELAY 1", "C 06", "DELAY 4 / DELAY 2", "C 07"};
inline const Seq kVerPrefix = {"C 07", "DELAY 1", "W 80", "DELAY 1", "C 05", "DELAY 1",
                               "C 07", "DELAY 1", "D 07", "DELAY 10 / DELAY 1"};
inline const Seq kVerByteEnd = {"SLEEP 1 / -"};
// The byte up to its read; the counter step (20-pin) and the byte end follow
// unless the answer at a differing byte is No.
inline Seq VerRead20(const std::string& raw)
{
    return Cat({kVerPrefix, {"C 27", "DELAY 10 / DELAY 1", "R " + raw, "DELAY 1"}});
}
inline Seq VerByte20(const std::string& raw) { return Cat({VerRead20(raw), kVerCounterStep, kVerByteEnd}); }
inline Seq VerRead40(const std::string& low, const std::string& high, const std::string& raw)
{
    return Cat({kVerPrefix,
                {"D 07", "W " + low, "DELAY 1", "C 06", "DELAY 1", "C 07", "DELAY 1", "W " + high, "DELAY 1",
                 "C 05", "DELAY 1", "C 07", "DELAY 1", "C 27", "DELAY 4 / DELAY 2", "C 23", "DELAY 20 / DELAY 1",
                 "R " + raw}});
}
inline Seq VerByte40(const std::string& low, const std::string& high, const std::string& raw)
{
    return Cat({VerRead40(low, high, raw), kVerByteEnd});
}

// Lock bits.
inline Seq Lock20(const std::string& b)
{
    return {"W " + b, "DELAY 1", "C 06", "DELAY 20", "C 07", "DELAY 20", "W 00", "DELAY 1",
            "C 05", "DELAY 1", "C 07", "DELAY 20", "SLEEP 2", "C 0B", "DELAY 1", "D 07"};
}
inline Seq Lock40(const std::string& b)
{
    return {"W " + b, "DELAY 1", "C 05", "DELAY 1", "C 07", "SLEEP 1", "C 0F", "DELAY 1", "C 07"};
}
inline Seq LockBit3(const std::string& b)
{
    return {"W " + b, "DELAY 1", "C 05", "DELAY 1", "C 07", "DELAY 1", "C 27",
            "DELAY 4", "C 23", "SLEEP 1", "C 0B", "DELAY 1", "C 07"};
}

inline const DevicePart& ChipType(std::string_view name) { return *FindDevicePart(name); }

inline ImageText Text(std::vector<std::string> lines)
{
    ImageText t;
    t.setLines(std::move(lines));
    return t;
}

inline const TimingProfile* const kProfiles[] = {&kStandardTiming, &kShortTiming};

} // namespace zandor::test
