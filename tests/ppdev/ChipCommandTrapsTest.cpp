// What new users trip over with zandor-cli, one row each: a socket whose
// signature names no type (empty, the other family, a bad contact), a
// verification that finds thousands of differing bytes, a standard output
// whose reader has gone, and a port address where nothing answers. Each row
// says what was typed, the exit status, the line said, how far the port
// went (the probe only, the signature read too, or work on the chip: from
// the trace), that the board was left idle, and whether the chip file and
// the read-out file are as they were. The rows on a parallel port run
// through the ppdev double (with no board behind a dead address); the
// others on the simulated board.
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "chip/ChipCommands.h"
#include "chip/ChipSignature.h"
#include "words/FailureWords.h"
#include "tests/ppdev/DoubleSupport.h"

namespace {

using zt::Join;

enum class Reach { Probe, Signature, Work };       // how far the port went
enum class Out { File, ClosedPipe };               // where standard output goes
enum class Chip { Unchanged, Changed, Either };    // the chip file afterwards

struct Trap {
    const char* what;
    std::vector<std::string> args;   // after --mhz and --trace; "@" stands for the scratch folder
    std::string port;                // --port; "parport0" runs through the double
    std::string doubleMode;          // ZANDOR_PPDEV for parport0
    int status;
    std::string said;                // a line, or the start of one, on standard output or error ("": none)
    Reach reach;
    Chip chip;
    Out out = Out::File;
    long listed = -1;                // differing bytes listed ("0x....: chip" lines, or --json's list); -1: not counted
    std::string unsaid = "";         // what must not be said anywhere
};

constexpr const char* kSim = "sim:time=virtual,file=@c.chip,log=@board.log";
constexpr const char* kWayOut = "; nothing was done (-F or --no-check-id goes on without the check)";

std::string InFolder(const std::string& arg, const zt::Scratch& dir)
{
    return zt::InFolder(arg, dir.file(""));
}

// Runs zandor-cli as the row says: through the double for parport0, with
// standard output into a file or into a pipe whose reader has gone.
zt::Outcome RunTrap(const Trap& t, const zt::Scratch& dir, const std::vector<std::string>& args)
{
    if (t.port == "parport0") {
        pt::Double d;
        d.mode = t.doubleMode;
        d.sim = "log=" + dir.file("board.log");
        if (t.doubleMode == "present-nochip") {
            d.mode = "present";
            d.sim += ",fault=nochip";
        }
        return pt::RunWithDouble(dir, pt::Program("zandor-cli"), args, d, dir.file("double"));
    }
    std::vector<std::string> strings{zt::CliPath()};
    strings.insert(strings.end(), args.begin(), args.end());
    const std::string outPath = dir.file(".stdout"), errPath = dir.file(".stderr");
    const pid_t pid = zt::Start(strings, "/dev/null", t.out == Out::ClosedPipe ? zt::kClosedPipe : outPath, errPath);
    zt::Outcome o;
    if (pid < 0) {
        ADD_FAILURE() << "cannot start " << strings[0];
        return o;
    }
    o.status = zt::WaitStatus(pid);
    o.out = t.out == Out::File ? zt::ReadText(outPath) : "";
    o.err = zt::ReadText(errPath);
    return o;
}

// How far the port went: the probe is 7 accesses; a trace with the same
// accesses as id's on that chip type is the probe and the signature read;
// anything else is the command's work on the chip.
// The accesses of a trace, with what the reads returned left out.
std::vector<std::string> Accesses(const std::string& trace)
{
    std::vector<std::string> accesses;
    for (const auto& line : zt::ReadLines(trace))
        if (!line.empty() && line[0] != '#')
            accesses.push_back(line.rfind("R ", 0) == 0 ? "R" : line);
    return accesses;
}

Reach ReachOf(const std::string& trace, const std::string& idTrace)
{
    const auto accesses = Accesses(trace);
    if (accesses.size() <= 7)
        return Reach::Probe;
    return accesses == Accesses(idTrace) ? Reach::Signature : Reach::Work;
}

// The trace of `id` for the chip type the row names (-p).
std::string IdTrace(const Trap& t, const zt::Scratch& dir)
{
    std::string chip = "AT89C2051";
    for (size_t i = 0; i + 1 < t.args.size(); ++i)
        if (t.args[i] == "-p")
            chip = t.args[i + 1];
    const std::string trace = dir.file("id.trace");
    zt::RunCliProgram(dir, {"-p", chip, "--port", "sim:time=virtual", "--mhz", "2394.9", "--trace", trace, "id"});
    return trace;
}

long Listed(const Trap& t, const zt::Outcome& r)
{
    if (std::find(t.args.begin(), t.args.end(), "--json") != t.args.end())
        return static_cast<long>(nlohmann::json::parse(r.out)["mismatches"].size());
    long lines = 0;
    for (size_t at = r.out.find(": chip 0x"); at != std::string::npos; at = r.out.find(": chip 0x", at + 1))
        ++lines;
    return lines;
}

const char* Name(Reach r) { return r == Reach::Probe ? "probe only" : r == Reach::Signature ? "signature" : "work"; }

std::vector<Trap> Traps()
{
    const std::string noType20 =
        ": the signature at 0x0000 reads FF FF, which names no chip type; likely: no chip in the socket, a 40-pin "
        "chip (AT89C51-12V, AT89C51-5V) where --chip names the 20-pin AT89C2051, a board without signature mode, "
        "or the board not powered" + std::string(kWayOut);
    const std::string sim2051 = std::string(kSim) + ",chip=AT89C2051";
    const std::string empty = std::string(kSim) + ",fault=nochip";
    return {
        // A signature that names no type stops every chip command before it touches the chip.
        {"the other family in the socket: cwv stops before the erase", {"-p", "AT89C51-12V", "cwv", "@f.hex"},
         sim2051, "", 2,
         "zandor-cli: cwv: the signature at 0x0030 reads FF FF FF, which names no chip type; likely: no chip in the "
         "socket, a 20-pin chip (AT89C1051, AT89C2051, AT89C4051) where --chip names the 40-pin AT89C51-12V, a "
         "board without signature mode, or the board not powered" + std::string(kWayOut),
         Reach::Signature, Chip::Unchanged},
        {"-F runs it as asked", {"-p", "AT89C51-12V", "-F", "cwv", "@f.hex"}, sim2051, "", 1,
         "cwv: 3 bytes differ, first at 0x0000", Reach::Work, Chip::Either},
        {"an empty socket: cwv", {"-p", "AT89C2051", "cwv", "@f.hex"}, empty, "", 2, "zandor-cli: cwv" + noType20,
         Reach::Signature, Chip::Unchanged},
        {"an empty socket: write", {"-p", "AT89C2051", "write", "@f.hex"}, empty, "", 2,
         "zandor-cli: write" + noType20, Reach::Signature, Chip::Unchanged},
        {"an empty socket: erase", {"-p", "AT89C2051", "erase"}, empty, "", 2, "zandor-cli: erase" + noType20,
         Reach::Signature, Chip::Unchanged},
        {"an empty socket: lock", {"-p", "AT89C2051", "lock", "1"}, empty, "", 2, "zandor-cli: lock" + noType20,
         Reach::Signature, Chip::Unchanged},
        {"an empty socket: read writes no file", {"-p", "AT89C2051", "read", "@out.hex"}, empty, "", 2,
         "zandor-cli: read" + noType20, Reach::Signature, Chip::Unchanged},
        {"an empty socket: blank does not pass", {"-p", "AT89C2051", "blank"}, empty, "", 2,
         "zandor-cli: blank" + noType20, Reach::Signature, Chip::Unchanged},
        {"an empty socket: verify", {"-p", "AT89C2051", "verify", "@f.hex"}, empty, "", 2,
         "zandor-cli: verify" + noType20, Reach::Signature, Chip::Unchanged},
        {"an empty socket: update", {"-p", "AT89C2051", "update", "@f.hex"}, empty, "", 2,
         "zandor-cli: update" + noType20, Reach::Signature, Chip::Unchanged},
        {"--check-id is the default, and still accepted", {"-p", "AT89C2051", "--check-id", "erase"}, empty, "", 2,
         "zandor-cli: erase" + noType20, Reach::Signature, Chip::Unchanged},
        {"id reports as before", {"-p", "AT89C2051", "id"}, empty, "", 2,
         "id: no chip answers (all FF): empty socket or chip not seated", Reach::Signature, Chip::Unchanged},
        {"one bit off: the line with the bad contact", {"-p", "AT89C2051", "erase"},
         std::string(kSim) + ",fault=stuck:D5=1", "", 2,
         "zandor-cli: erase: the signature at 0x0000 reads 1E 25: AT89C2051's 1E 21 with bit 2 of the second byte "
         "(P1.2, the port's D5) wrong: likely a bad contact on that line (reseat the chip, check the socket)" +
             std::string(kWayOut),
         Reach::Signature, Chip::Unchanged},
        {"the right chip goes on", {"-p", "AT89C2051", "cwv", "@f.hex"}, sim2051, "", 0, "cwv: all 3 bytes match",
         Reach::Work, Chip::Changed},
        {"an output-only port cannot read the signature: the command goes on", {"-v", "-p", "AT89C2051", "erase"},
         empty + ",probe=spp", "", 0,
         "signature: not read: the port is output-only (the probe read back 03): the chip cannot be read",
         Reach::Work, Chip::Unchanged},
        {"--check-id given wants it read", {"-p", "AT89C2051", "--check-id", "erase"}, empty + ",probe=spp", "", 2,
         "zandor-cli: --check-id: the port is output-only (the probe read back 03): the chip cannot be read",
         Reach::Probe, Chip::Unchanged},

        // A flood of differing bytes: the first 10, then a count; -v and --json keep them all.
        {"2,048 bytes differ: 10 listed and a count", {"-p", "AT89C2051", "-F", "verify", "@zero.bin"}, empty, "",
         1, "... and 2,038 more; -v lists them all", Reach::Work, Chip::Unchanged, Out::File, 10},
        {"-v lists them all", {"-v", "-p", "AT89C2051", "-F", "verify", "@zero.bin"}, empty, "", 1,
         "verify: 2048 bytes differ, first at 0x0000", Reach::Work, Chip::Unchanged, Out::File, 2048, "more; -v"},
        {"--json keeps them all", {"--json", "-p", "AT89C2051", "-F", "verify", "@zero.bin"}, empty, "", 1, "",
         Reach::Work, Chip::Unchanged, Out::File, 2048},
        {"a few differing bytes are all listed", {"-p", "AT89C2051", "verify", "@f.hex"}, sim2051, "", 1,
         "verify: 3 bytes differ, first at 0x0000", Reach::Work, Chip::Unchanged, Out::File, 3, "more; -v"},

        // A standard output whose reader has gone: 141, not a word, the board idle.
        {"blank | true", {"-p", "AT89C2051", "blank"}, sim2051, "", 141, "", Reach::Work, Chip::Unchanged,
         Out::ClosedPipe},
        {"read - | true", {"-p", "AT89C2051", "read", "-"}, sim2051, "", 141, "", Reach::Work, Chip::Unchanged,
         Out::ClosedPipe},
        {"--json verify | head -c 50", {"--json", "-p", "AT89C2051", "-F", "verify", "@zero.bin"}, empty, "", 141,
         "", Reach::Work, Chip::Unchanged, Out::ClosedPipe},
        {"cwv | true: the chip is programmed all the same", {"-p", "AT89C2051", "cwv", "@f.hex"}, sim2051, "", 141,
         "", Reach::Work, Chip::Changed, Out::ClosedPipe},
        {"probe | true", {"-p", "AT89C2051", "probe"}, sim2051, "", 141, "", Reach::Probe, Chip::Unchanged,
         Out::ClosedPipe},
        {"disasm | true", {"disasm", "@f.hex"}, sim2051, "", 141, "", Reach::Probe, Chip::Unchanged, Out::ClosedPipe},
        {"--help | true", {"--help"}, sim2051, "", 141, "", Reach::Probe, Chip::Unchanged, Out::ClosedPipe},

        // A port address where nothing answers, and a real one with an empty socket.
        {"nothing at the address: cwv", {"-p", "AT89C2051", "cwv", "@f.hex"}, "parport0", "nothing", 2,
         "zandor-cli: --port parport0: nothing answers at this address: no parallel port here? (parport0 at 0x378: "
         "its data register reads FF whatever is written)",
         Reach::Probe, Chip::Unchanged},
        {"nothing at the address: production", {"-p", "AT89C2051", "production", "@f.hex", "--count", "1"},
         "parport0", "nothing", 2,
         "zandor-cli: production: --port parport0: nothing answers at this address: no parallel port here?",
         Reach::Probe, Chip::Unchanged, Out::File, -1, "failed"},
        {"nothing at the address: probe", {"probe"}, "parport0", "nothing", 2,
         "zandor-cli: --port parport0: nothing answers at this address: no parallel port here?", Reach::Probe,
         Chip::Unchanged, Out::File, -1, "LPT mode is"},
        {"a real port with an empty socket answers", {"probe"}, "parport0", "present-nochip", 0,
         "Probe value: FF\nLPT mode is Bidirectional.", Reach::Probe, Chip::Unchanged, Out::File, -1,
         "nothing answers"},
        {"and its empty socket is named as such", {"-p", "AT89C2051", "cwv", "@f.hex"}, "parport0", "present-nochip",
         2, "zandor-cli: cwv" + noType20, Reach::Signature, Chip::Unchanged, Out::File, -1, "nothing answers"},
    };
}

TEST(ChipCommandTraps, EachSaysWhatStoppedItAndLeavesTheFilesAsTheySay)
{
    for (const Trap& t : Traps()) {
        SCOPED_TRACE(t.what);
        zt::Scratch dir;
        zt::WriteText(dir.file("f.hex"), zt::HexImage({{0, 0x02}, {1, 0x00}, {2, 0x03}}));
        zt::WriteText(dir.file("zero.bin"), std::string(2048, '\0'));
        // The chip in the socket holds a program already (an empty socket keeps nothing).
        const std::string chip = dir.file("c.chip");
        zt::WriteText(dir.file("old.hex"), zt::HexImage(zt::Pattern(0x40, 16)));
        ASSERT_EQ(zt::RunCliProgram(dir, Join(zt::SimArgs("AT89C2051", chip), {"cwv", dir.file("old.hex")})).status, 0);
        const std::string before = zt::ReadText(chip);

        std::vector<std::string> args{"--mhz", "2394.9", "--trace", dir.file("port.trace"), "--port",
                                      InFolder(t.port, dir)};
        for (const auto& a : t.args)
            args.push_back(InFolder(a, dir));
        const zt::Outcome r = RunTrap(t, dir, args);
        EXPECT_EQ(r.status, t.status) << r.out << r.err;
        if (!t.said.empty()) {
            EXPECT_TRUE(r.out.find(t.said) != std::string::npos || r.err.find(t.said) != std::string::npos)
                << "wanted: " << t.said << "\nout: " << r.out << "\nerr: " << r.err;
        }
        if (!t.unsaid.empty()) {
            EXPECT_EQ((r.out + r.err).find(t.unsaid), std::string::npos) << r.out << r.err;
        }
        if (t.out == Out::ClosedPipe) {
            EXPECT_EQ(r.err, "");
        }
        if (t.listed >= 0) {
            EXPECT_EQ(Listed(t, r), t.listed);
        }

        const std::string log = zt::ReadText(dir.file("board.log"));
        if (t.args[0] != "--help" && t.args[0] != "disasm") {
            EXPECT_STREQ(Name(ReachOf(dir.file("port.trace"), IdTrace(t, dir))), Name(t.reach))
                << zt::ReadText(dir.file("port.trace"));
        }
        if (!log.empty()) {
            EXPECT_NE(log.rfind("board left idle and safe"), std::string::npos) << log;
        }
        if (t.port == "parport0") {
            // The port was let go; where a board is, it was left idle.
            const std::string calls = pt::CallsOf(dir.file("double"));
            EXPECT_NE(calls.find("close /dev/parport0"), std::string::npos) << calls;
            if (t.doubleMode != "nothing") {
                EXPECT_EQ(pt::BoardAtClose(calls).rfind("board idle and safe", 0), 0u) << calls;
            }
        }
        const bool changed = zt::ReadText(chip) != before;
        if (t.chip != Chip::Either) {
            EXPECT_EQ(changed, t.chip == Chip::Changed);
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.hex")));
    }
}

// Signature bytes one bit off more than one type name each of them, the
// chosen type first; bytes two bits off any type get the likely causes.
TEST(ChipCommandTraps, OneBitOffNamesEveryTypeItCouldBe)
{
    // The words of the refusal the command layer returns for these bytes.
    const auto UnknownSignatureRefusal = [](const char* command, std::vector<uint8_t> bytes,
                                            const zandor::DevicePart& chosen) {
        const zandor::IdOutcome read{bytes, zandor::SignatureOf(chosen).address, zandor::PartOfSignature(bytes)};
        return zandor::FailureText(*zandor::IdentityRefusal(read, chosen, command), zandor::FaultReader::Cli);
    };
    const zandor::DevicePart& c2051 = *zandor::FindDevicePart("AT89C2051");
    const zandor::DevicePart& c51 = *zandor::FindDevicePart("AT89C51-5V");
    const std::vector<uint8_t> between{0x1E, 0x31};
    EXPECT_EQ(UnknownSignatureRefusal("cwv", between, c2051),
              "cwv: the signature at 0x0000 reads 1E 31: one bit off AT89C2051's 1E 21 in bit 4 of the second byte "
              "(P1.4, the port's D3) or AT89C1051's 1E 11 in bit 5 of the second byte (P1.5, the port's D2): likely a "
              "bad contact on one of those lines (reseat the chip, check the socket)" + std::string(kWayOut));
    const std::vector<uint8_t> near5V{0x1E, 0x51, 0x07};
    EXPECT_EQ(UnknownSignatureRefusal("erase", near5V, c51),
              "erase: the signature at 0x0030 reads 1E 51 07: AT89C51-5V's 1E 51 05 with bit 1 of the third byte "
              "(P0.1, the port's D1) wrong: likely a bad contact on that line (reseat the chip, check the socket)" +
                  std::string(kWayOut));
    const std::vector<uint8_t> zeros{0x00, 0x00};
    EXPECT_EQ(UnknownSignatureRefusal("read", zeros, c2051).rfind(
                  "read: the signature at 0x0000 reads 00 00, which names no chip type; likely: no chip in the socket", 0),
              0u);
}

} // namespace
