// vcd=PATH: the waveforms of a command, readable by any VCD viewer.

#include <csignal>
#include <cctype>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "BoardSequences.h"

using namespace simtest;

namespace {

// A small reader of the value-change dump format: declarations, then
// timestamps and value changes.
struct Vcd {
    struct Var {
        std::string scope, name;
        int width = 0;
    };
    struct Change {
        long long time;
        std::string id;
        std::string bits;
    };
    std::string timescale;
    std::map<std::string, Var> vars;   // by identifier
    std::vector<long long> times;
    std::vector<Change> changes;
    std::vector<std::string> errors;

    std::string idOf(const std::string& name) const
    {
        for (const auto& [id, v] : vars)
            if (v.name == name)
                return id;
        return "";
    }
    // The values that a 1-bit signal took, in order (repeats dropped by the format).
    std::vector<unsigned long> history(const std::string& name) const
    {
        std::vector<unsigned long> h;
        const std::string id = idOf(name);
        for (const auto& c : changes)
            if (c.id == id)
                h.push_back(std::stoul(c.bits, nullptr, 2));
        return h;
    }
    // The values that the bus of `width` wires NAME0 (lowest bit) .. NAMEn
    // took, in order, from its initial value on. The board's changes of one
    // bus come as one run of its wires' lines: a run ends at a new time, at
    // a line of another signal, or at a wire that changes a second time.
    std::vector<unsigned long> busHistory(const std::string& name, int width) const
    {
        std::map<std::string, int> bitOf;
        for (int bit = 0; bit < width; ++bit)
            bitOf[idOf(name + std::to_string(bit))] = bit;
        std::vector<unsigned long> h;
        unsigned long value = 0;
        unsigned long touched = 0;   // the wires changed in the run in hand
        long long runTime = -1;
        auto endRun = [&]() {
            if (touched != 0)
                h.push_back(value);
            touched = 0;
        };
        for (const auto& c : changes) {
            const auto b = bitOf.find(c.id);
            if (b == bitOf.end()) {
                endRun();
                continue;
            }
            const unsigned long mask = 1ul << b->second;
            if (c.time != runTime || (touched & mask) != 0)
                endRun();
            runTime = c.time;
            touched |= mask;
            value = c.bits == "1" ? (value | mask) : (value & ~mask);
        }
        endRun();
        return h;
    }
};

Vcd ParseVcd(const std::string& text)
{
    Vcd vcd;
    std::istringstream in(text);
    std::string tok, scope;
    bool definitions = true;
    long long now = -1;
    auto readToEnd = [&]() {
        std::vector<std::string> words;
        while (in >> tok && tok != "$end")
            words.push_back(tok);
        if (tok != "$end")
            vcd.errors.push_back("a section without $end");
        return words;
    };
    while (in >> tok) {
        if (definitions) {
            if (tok == "$timescale") {
                for (const auto& w : readToEnd())
                    vcd.timescale += w;
            } else if (tok == "$scope") {
                const auto w = readToEnd();
                scope = w.size() == 2 ? w[1] : "";
            } else if (tok == "$var") {
                const auto w = readToEnd();   // type width id name [range]
                if (w.size() < 4 || w[0] != "wire") {
                    vcd.errors.push_back("bad $var");
                    continue;
                }
                if (vcd.vars.count(w[2]))
                    vcd.errors.push_back("identifier declared twice: " + w[2]);
                vcd.vars[w[2]] = Vcd::Var{scope, w[3], std::stoi(w[1])};
            } else if (tok == "$enddefinitions") {
                readToEnd();
                definitions = false;
            } else if (tok[0] == '$') {
                readToEnd();
            } else {
                vcd.errors.push_back("unexpected in the header: " + tok);
            }
            continue;
        }
        if (tok == "$dumpvars" || tok == "$end")
            continue;
        if (tok[0] == '#') {
            const long long t = std::stoll(tok.substr(1));
            if (t <= now)
                vcd.errors.push_back("time does not increase: " + tok);
            now = t;
            vcd.times.push_back(t);
            continue;
        }
        if (now < 0) {
            vcd.errors.push_back("a value before the first timestamp");
            continue;
        }
        std::string bits, id;
        if (tok[0] == 'b') {
            bits = tok.substr(1);
            in >> id;
        } else if (tok[0] == '0' || tok[0] == '1') {
            bits = tok.substr(0, 1);
            id = tok.substr(1);
        } else {
            vcd.errors.push_back("bad value: " + tok);
            continue;
        }
        const auto v = vcd.vars.find(id);
        if (v == vcd.vars.end())
            vcd.errors.push_back("value of an undeclared signal: " + id);
        else if (static_cast<int>(bits.size()) != v->second.width
                 || bits.find_first_not_of("01") != std::string::npos)
            vcd.errors.push_back("value does not fit " + v->second.name + ": " + bits);
        vcd.changes.push_back(Vcd::Change{now, id, bits});
    }
    if (definitions)
        vcd.errors.push_back("no $enddefinitions");
    return vcd;
}

TEST(ValueChangeDump, StartUpProbeAndAnEraseGiveAWellFormedDump)
{
    TempPath vcdFile("probe.vcd");
    {
        Rig rig("time=virtual,vcd=" + vcdFile.path, kZandorBase);
        Probe(rig.p());
        Erase(rig.p(), kAT89C2051);
    }
    const Vcd vcd = ParseVcd(ReadFile(vcdFile.path));
    for (const auto& e : vcd.errors)
        ADD_FAILURE() << e;
    EXPECT_EQ(vcd.timescale, "1ns");
    // Every signal is a 1-bit wire (sigrok reads no wider ones): the eight
    // data lines, the control pins, each bit of both latches and the 12 V.
    std::vector<std::string> wires{"nSTROBE", "nAUTOFD", "nINIT", "nSELECTIN", "DIR", "VPP12"};
    for (const char* bus : {"D", "LATCH_A", "LATCH_B"})
        for (int bit = 0; bit < 8; ++bit)
            wires.push_back(bus + std::to_string(bit));
    for (const auto& wire : wires)
        EXPECT_FALSE(vcd.idOf(wire).empty()) << wire;
    EXPECT_EQ(vcd.vars.size(), wires.size());
    for (const auto& [id, var] : vcd.vars)
        EXPECT_EQ(var.width, 1) << var.name;
    ASSERT_GE(vcd.times.size(), 2u);
    EXPECT_EQ(vcd.times.front(), 0);
    // 15 ms of erase pulse, and more, at 1 ns a tick.
    EXPECT_GT(vcd.times.back(), 15000000);

    // The probe: the lines driven with 00, released (pull-ups), driven again.
    const auto dir = vcd.history("DIR");
    ASSERT_GE(dir.size(), 3u);
    EXPECT_EQ(dir[0], 0u);
    EXPECT_EQ(dir[1], 1u);
    EXPECT_EQ(dir[2], 0u);
    const auto d = vcd.busHistory("D", 8);
    ASSERT_GE(d.size(), 2u);
    EXPECT_EQ(d[0], 0x00u);
    EXPECT_EQ(d[1], 0xFFu);
    // The latches from power-up (FF): the erase puts its mode byte 40 on
    // latch A and 00 on latch B, which switches the 12 V on, and the closing
    // 80 on latch B. (The opening's 80 finds the lines released by the probe
    // before it and latches their pull-ups' FF: no change.)
    EXPECT_EQ(vcd.busHistory("LATCH_A", 8), (std::vector<unsigned long>{0xFF, 0x40}));
    EXPECT_EQ(vcd.busHistory("LATCH_B", 8), (std::vector<unsigned long>{0xFF, 0x00, 0x80}));
    EXPECT_EQ(vcd.history("VPP12"), (std::vector<unsigned long>{0, 1, 0}));
    // The erase pulse: nSELECTIN low once, for the erase.
    const auto prog = vcd.history("nSELECTIN");
    EXPECT_EQ(std::count(prog.begin(), prog.end(), 0u), 1);
}

TEST(ValueChangeDump, DumpWithoutEventsIsStillComplete)
{
    TempPath vcdFile("empty.vcd");
    zandor::SimulatedBoard::create("time=virtual,vcd=" + vcdFile.path).board.reset();
    const Vcd vcd = ParseVcd(ReadFile(vcdFile.path));
    for (const auto& e : vcd.errors)
        ADD_FAILURE() << e;
    // The initial values at 0, and a last timestamp that gives them a length
    // (a viewer shows a value up to the next timestamp).
    EXPECT_EQ(vcd.times, (std::vector<long long>{0, 1}));
    EXPECT_EQ(vcd.changes.size(), vcd.vars.size()) << "the initial values of every signal";
}

// A program killed outright (SIGKILL, a crash) runs no destructor: the
// dump and the board log must already hold everything up to that moment,
// whether it died idle right after opening the board or in the middle of a
// command with 12 V on.
TEST(ValueChangeDump, DumpAndLogSurviveAKill)
{
    struct Case {
        const char* what;
        bool midCommand;
    } cases[] = {{"killed while idle", false}, {"killed with 12 V on", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempPath vcdFile("killed.vcd"), logFile("killed.log");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Rig rig("time=virtual,chip=AT89C2051,vcd=" + vcdFile.path + ",log=" + logFile.path, kZandorBase);
            if (c.midCommand) {
                Probe(rig.p());
                Opening(rig.p());
                ProgramSetup20(rig.p());
                rig.p().atStopPoint();   // the records reach their files between bytes
            }
            raise(SIGKILL);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const Vcd vcd = ParseVcd(ReadFile(vcdFile.path));
        for (const auto& e : vcd.errors)
            ADD_FAILURE() << e;
        EXPECT_EQ(vcd.vars.size(), 30u) << "eight data lines, five control pins, 2 x 8 latch bits, 12 V";
        const std::string log = ReadFile(logFile.path);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), '\n');
        if (c.midCommand) {
            EXPECT_GE(vcd.history("DIR").size(), 3u) << "the probe is in the dump";
            const auto vpp = vcd.history("VPP12");
            ASSERT_FALSE(vpp.empty());
            EXPECT_EQ(vpp.back(), 1u) << "the dump reaches the 12 V switching on";
            EXPECT_NE(log.find("12 V switched on"), std::string::npos) << log;
        } else {
            EXPECT_EQ(vcd.changes.size(), vcd.vars.size()) << "the initial values of every signal";
        }
    }
}

} // namespace
