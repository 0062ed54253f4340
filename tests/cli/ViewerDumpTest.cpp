// The simulated board's value-change dump (sim:vcd=) as a logic analyser's
// software reads it: Debian's sigrok-cli (libsigrok, which PulseView uses
// too) reads the dump of a write, and at each programming pulse the trace
// of the same run shows, the data lines hold the byte the program wrote.
#include "CliSupport.h"

namespace zt {
namespace {

bool OnPath(const std::string& program)
{
    const char* path = getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// sigrok-cli's CSV of the dump: one row of 0 and 1 a sample, the columns
// named by the signals.
struct Samples {
    std::vector<std::string> names;
    std::vector<std::vector<int>> rows;

    int column(const std::string& name) const
    {
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : static_cast<int>(it - names.begin());
    }
    // The value of the bus NAME0 (lowest bit) .. NAME7 in a row.
    unsigned byteOf(const std::vector<int>& row, const std::string& name) const
    {
        unsigned v = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (row.at(static_cast<size_t>(column(name + std::to_string(bit)))) == 1)
                v |= 1u << bit;
        return v;
    }
};

Samples ReadCsv(const std::string& path)
{
    Samples s;
    for (const auto& line : ReadLines(path)) {
        if (line.empty() || line[0] == ';' || line.rfind("META", 0) == 0)
            continue;
        std::stringstream fields(line);
        std::vector<std::string> cells;
        for (std::string cell; std::getline(fields, cell, ',');)
            cells.push_back(cell);
        if (s.names.empty()) {
            s.names = cells;
            continue;
        }
        std::vector<int> row;
        for (const auto& c : cells)
            row.push_back(c == "1" ? 1 : c == "0" ? 0 : -1);
        s.rows.push_back(row);
    }
    return s;
}

// The bytes on the data lines at each programming pulse, as the trace has
// them: the last byte written before each `C 0F` (PROG low).
std::vector<unsigned> PulseBytesOfTrace(const std::vector<std::string>& trace)
{
    std::vector<unsigned> bytes;
    unsigned data = 0;
    for (const auto& line : trace) {
        if (line.rfind("W ", 0) == 0)
            data = static_cast<unsigned>(std::stoul(line.substr(2), nullptr, 16));
        else if (line == "C 0F")
            bytes.push_back(data);
    }
    return bytes;
}

TEST(ViewerDump, SigrokReadsTheWholeWriteWithTheBytesOnTheDataLines)
{
    if (!OnPath("sigrok-cli"))
        GTEST_SKIP() << "sigrok-cli is not installed (scripts/install-deps.sh --test installs it)";
    const std::map<uint16_t, uint8_t> image{{0x10, 0x12}, {0x11, 0x34}, {0x12, 0xC0}, {0x13, 0x0E}};
    struct Case {
        const char* chip;
        bool latchAHoldsAddress;   // 40-pin: the address's low byte; 20-pin: the mode
    } cases[] = {{"AT89C51-12V", true}, {"AT89C2051", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chip);
        Scratch dir;
        const std::string hex = dir.file("fw.hex"), dump = dir.file("write.vcd"), trace = dir.file("write.trace"),
                          csv = dir.file("write.csv");
        WriteText(hex, HexImage(image));
        const Outcome o = RunCliProgram(
            dir, {"--chip", c.chip, "--port", std::string("sim:time=virtual,chip=") + c.chip + ",vcd=" + dump,
                  "--mhz", "2394.9", "--trace", trace, "write", hex});
        ASSERT_EQ(o.status, 0) << o.err;

        // sigrok samples the dump at its 1 ns timescale: idle stretches
        // (the waits of milliseconds) shortened to 100 samples keep every
        // change, in order, in 13,000 rows instead of 33 million.
        const pid_t pid = Start({"sigrok-cli", "-I", "vcd:compress=100", "-i", dump, "-O", "csv:label=channel"},
                                "/dev/null", csv, dir.file("sigrok.err"));
        ASSERT_EQ(WaitStatus(pid), 0) << ReadText(dir.file("sigrok.err"));
        const Samples s = ReadCsv(csv);
        ASSERT_FALSE(s.rows.empty()) << ReadText(csv).substr(0, 2000);
        for (const char* name : {"D0", "D7", "nSELECTIN", "DIR", "LATCH_A0", "LATCH_B7", "VPP12"})
            ASSERT_GE(s.column(name), 0) << name << " is not among sigrok's channels";
        const int prog = s.column("nSELECTIN"), dirBit = s.column("DIR"), vpp = s.column("VPP12");

        // Each programming pulse (PROG low) in the samples: the data lines and
        // latch A as it begins.
        std::vector<unsigned> data, latchA;
        for (size_t i = 0; i < s.rows.size(); ++i) {
            const auto& row = s.rows[i];
            if (row.at(static_cast<size_t>(prog)) == 0 && (i == 0 || s.rows[i - 1].at(static_cast<size_t>(prog)) == 1)) {
                data.push_back(s.byteOf(row, "D"));
                latchA.push_back(s.byteOf(row, "LATCH_A"));
                EXPECT_EQ(row.at(static_cast<size_t>(vpp)), 1) << "12 V on during pulse " << data.size();
            }
        }
        const std::vector<unsigned> traced = PulseBytesOfTrace(ReadLines(trace));
        ASSERT_EQ(traced.size(), image.size()) << "one pulse a byte in the trace";
        EXPECT_EQ(data, traced) << "the data lines at each pulse, as sigrok read them";
        if (c.latchAHoldsAddress) {
            EXPECT_EQ(latchA, (std::vector<unsigned>{0x10, 0x11, 0x12, 0x13}));
        }
        // The end of the run is there too: 12 V off, the lines released.
        EXPECT_EQ(s.rows.back().at(static_cast<size_t>(vpp)), 0);
        EXPECT_EQ(s.rows.back().at(static_cast<size_t>(dirBit)), 1);
        EXPECT_EQ(s.rows.back().at(static_cast<size_t>(prog)), 1);
    }
}

} // namespace
} // namespace zt
