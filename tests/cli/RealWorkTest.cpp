// zandor-cli in a user's makefile: files of other toolchains (srec_cat
// makes them), standard input, FF bytes without a pulse, update, the chip's
// signature, the hints a read-out gives, and --json parsed back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "cli/ChipJobs.h"
#include "tests/cli/ByteSumLine.h"
#include "tests/cli/CliSupport.h"

namespace {

using zt::Join;
using zt::RunCliProgram;
using zt::SimArgs;

void SrecCat(const std::string& args)
{
    ASSERT_EQ(std::system(("srec_cat " + args + " >/dev/null 2>&1").c_str()), 0) << "srec_cat " << args;
}

// What the chip should hold after cwv of `bytes`: those, FF elsewhere.
std::vector<uint8_t> Expected(const std::map<uint16_t, uint8_t>& bytes, size_t memory)
{
    std::vector<uint8_t> m(memory, 0xFF);
    for (const auto& [a, v] : bytes)
        m[a] = v;
    return m;
}

size_t TraceLines(const std::string& path) { return zt::ReadLines(path).size(); }

nlohmann::json Json(const zt::Outcome& r)
{
    nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    return j;
}

} // namespace

TEST(CliFormats, EveryFormatGoesThroughTheSameWalk)
{
    zt::Scratch dir;
    auto bytes = zt::Pattern(0x0010, 300, 4);
    for (const auto& [a, v] : zt::Pattern(0x0700, 40, 9))
        bytes[a] = v;
    const std::string hex = dir.file("image.hex");
    zt::WriteText(hex, zt::HexImage(bytes));
    SrecCat(hex + " -intel -o " + dir.file("image.s19") + " -motorola");
    SrecCat(hex + " -intel -fill 0xFF 0 0x0800 -o " + dir.file("image.bin") + " -binary");
    std::filesystem::copy_file(dir.file("image.s19"), dir.file("image.dat"));

    struct Case {
        std::vector<std::string> args;
        std::string input;   // standard input
    };
    const std::vector<Case> cases{
        {{dir.file("image.s19")}, "/dev/null"},
        {{dir.file("image.bin")}, "/dev/null"},
        {{"--format", "srec", dir.file("image.dat")}, "/dev/null"},
        {{"-"}, hex},
        {{"--format", "bin", "-"}, dir.file("image.bin")},
    };
    const std::string chip = dir.file("board.chip");
    const auto sim = SimArgs("AT89C2051", chip);
    const auto expected = Expected(bytes, 2048);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back() + " < " + c.input);
        ASSERT_EQ(RunCliProgram(dir, Join(sim, {"erase"})).status, 0);
        std::vector<std::string> args = c.args;
        args.insert(args.end() - 1, "cwv");
        const auto cwv = RunCliProgram(dir, Join(sim, args), c.input);
        EXPECT_EQ(cwv.status, 0) << cwv.err;
        EXPECT_NE(cwv.out.find("bytes match"), std::string::npos) << cwv.out;
        EXPECT_EQ(zt::LoadChip(chip).memory, expected);
        args[args.size() - 2] = "verify";
        EXPECT_EQ(RunCliProgram(dir, Join(sim, args), c.input).status, 0);
    }

    // The read-out in each format; srec_cat reads our S-records as the same bytes.
    for (const char* name : {"out.s19", "out.bin", "out.hex"}) {
        const auto r = RunCliProgram(dir, Join(sim, {"read", dir.file(name)}));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("written to ") + dir.file(name)), std::string::npos) << r.out;
    }
    const std::string image(expected.begin(), expected.end());
    EXPECT_EQ(zt::ReadText(dir.file("out.bin")), image);
    SrecCat(dir.file("out.s19") + " -motorola -o " + dir.file("s19.bin") + " -binary");
    EXPECT_EQ(zt::ReadText(dir.file("s19.bin")), image);
    SrecCat(dir.file("out.hex") + " -intel -o " + dir.file("hex.bin") + " -binary");
    EXPECT_EQ(zt::ReadText(dir.file("hex.bin")), image);
    const auto toOut = RunCliProgram(dir, Join(sim, {"--format", "bin", "read", "-"}));
    EXPECT_EQ(toOut.status, 0);
    EXPECT_EQ(toOut.out, image);
}

TEST(CliFormats, FileErrorsNameWhatAndWhere)
{
    zt::Scratch dir;
    std::string hex = zt::HexImage(zt::Pattern(0, 64));
    size_t third = hex.find("\r\n", hex.find("\r\n") + 2) + 2;
    hex[hex.find("\r\n", third) - 1] ^= 1;   // the checksum of line 3
    zt::WriteText(dir.file("corrupt.hex"), hex);
    zt::WriteText(dir.file("good.hex"), zt::HexImage(zt::Pattern(0, 64)));
    SrecCat(dir.file("good.hex") + " -intel -o " + dir.file("bad.s19") + " -motorola");
    std::string srec = zt::ReadText(dir.file("bad.s19"));
    const size_t second = srec.find('\n') + 1;
    srec[srec.find('\n', second) - 2] ^= 1;   // the checksum of line 2
    zt::WriteText(dir.file("bad.s19"), srec);
    zt::WriteText(dir.file("big.bin"), std::string(5000, '\x12'));

    const std::string chip = dir.file("board.chip");
    const auto sim = SimArgs("AT89C4051", chip);
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"write", dir.file("corrupt.hex")}, "corrupt.hex line 3: checksum "},
        {{"cwv", dir.file("bad.s19")}, "bad.s19 line 2: bad checksum"},
        {{"verify", dir.file("big.bin")}, "big.bin: the file has 5000 bytes"},
        {{"--format", "srec", "write", dir.file("good.hex")},
         "--format srec, but " + dir.file("good.hex") + " holds Intel HEX text; use --format ihex"},
    };
    for (const auto& [args, reason] : cases) {
        SCOPED_TRACE(reason);
        const auto r = RunCliProgram(dir, Join(sim, args));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(chip)) << "the board was used";
    }
    const auto piped = RunCliProgram(dir, Join(sim, {"write", "-"}), dir.file("corrupt.hex"));
    EXPECT_EQ(piped.status, 2);
    EXPECT_NE(piped.err.find("standard input line 3: checksum "), std::string::npos) << piped.err;
}

TEST(CliSpeed, ErasedBytesGetNoPulseUnlessExact)
{
    // A read-out image: all 4096 bytes, most of them FF.
    std::map<uint16_t, uint8_t> bytes;
    for (unsigned a = 0; a < 4096; ++a)
        bytes[static_cast<uint16_t>(a)] = 0xFF;
    for (const auto& [a, v] : zt::Pattern(0x0100, 200))
        bytes[a] = v == 0xFF ? 0x00 : v;
    // The 40-pin chips take each byte's address directly; on the 20-pin ones
    // the counter still steps over every FF byte: less to save there.
    const std::vector<std::pair<const char*, double>> chips{{"AT89C4051", 0.75}, {"AT89C51-12V", 0.25}};
    for (const auto& [chipName, most] : chips) {
        SCOPED_TRACE(chipName);
        zt::Scratch dir;
        zt::WriteText(dir.file("image.hex"), zt::HexImage(bytes));
        const std::string chip = dir.file("board.chip");
        size_t lines[2] = {0, 0};
        for (int exact = 0; exact < 2; ++exact) {
            std::filesystem::remove(chip);
            std::filesystem::remove(dir.file("t.txt"));
            auto args = Join(SimArgs(chipName, chip), {"--trace", dir.file("t.txt"), "--json", "--no-verify", "write", dir.file("image.hex")});
            if (exact)
                args.insert(args.begin(), "--exact");
            const auto r = RunCliProgram(dir, args);
            EXPECT_EQ(r.status, 0) << r.err;
            const auto j = Json(r);
            EXPECT_EQ(j["skipped_ff_bytes"], exact ? 0 : 3896);
            EXPECT_EQ(j["result"], "written");
            EXPECT_EQ(j["byte_sum"], zt::ByteSum(4096, bytes));
            EXPECT_EQ(zt::LoadChip(chip).memory, Expected(bytes, 4096));
            lines[exact] = TraceLines(dir.file("t.txt"));
        }
        EXPECT_LT(static_cast<double>(lines[0]), most * static_cast<double>(lines[1]))
            << "skipping 3896 of 4096 pulses shortens the traffic";
    }
    // cwv verifies what it skipped.
    zt::Scratch dir;
    zt::WriteText(dir.file("image.hex"), zt::HexImage(bytes));
    const auto cwv = RunCliProgram(dir, Join(SimArgs("AT89C4051", dir.file("board.chip")), {"cwv", dir.file("image.hex")}));
    EXPECT_EQ(cwv.status, 0) << cwv.err;
    EXPECT_EQ(cwv.out, "cwv: erased; 4096 bytes written (3896 bytes of FF needed no pulse)\ncwv: all 4096 bytes match\n" +
                           zt::ByteSumLine(4096, bytes));
}

TEST(CliUpdate, SaysWhichOfTheThreeItDid)
{
    for (const char* chipName : {"AT89C2051", "AT89C51-5V"}) {
        SCOPED_TRACE(chipName);
        zt::Scratch dir;
        const std::string chip = dir.file("board.chip");
        const auto sim = SimArgs(chipName, chip);
        const auto first = zt::Pattern(0x0040, 80, 1);
        auto cleared = first;   // only clears bits
        for (auto& [a, v] : cleared)
            if (a % 5 == 0)
                v &= 0x0F;
        const auto other = zt::Pattern(0x0040, 80, 2);
        zt::WriteText(dir.file("first.hex"), zt::HexImage(first));
        zt::WriteText(dir.file("cleared.hex"), zt::HexImage(cleared));
        zt::WriteText(dir.file("other.hex"), zt::HexImage(other));
        ASSERT_EQ(RunCliProgram(dir, Join(sim, {"cwv", dir.file("first.hex")})).status, 0);

        // Unchanged: a read-out and nothing else goes to the board.
        const auto same = RunCliProgram(dir, Join(sim, {"--trace", dir.file("u.txt"), "update", dir.file("first.hex")}));
        EXPECT_EQ(same.status, 0) << same.err;
        EXPECT_EQ(same.out, "update: the chip already holds the image; nothing written\n");
        ASSERT_EQ(RunCliProgram(dir, Join(sim, {"--trace", dir.file("r.txt"), "read", dir.file("out.hex")})).status, 0);
        EXPECT_EQ(zt::ReadLines(dir.file("u.txt")), zt::ReadLines(dir.file("r.txt")));

        const auto fewer = RunCliProgram(dir, Join(sim, {"--json", "update", dir.file("cleared.hex")}));
        EXPECT_EQ(fewer.status, 0) << fewer.err;
        const auto j = Json(fewer);
        EXPECT_EQ(j["result"], "bytes written and verified");
        ASSERT_TRUE(j["messages"].is_array() && !j["messages"].empty());
        EXPECT_NE(j["messages"][0].get<std::string>().find("without an erase"), std::string::npos) << j.dump();
        EXPECT_EQ(zt::LoadChip(chip).memory, Expected(cleared, zt::LoadChip(chip).memory.size()));

        const auto full = RunCliProgram(dir, Join(sim, {"update", dir.file("other.hex")}));
        EXPECT_EQ(full.status, 0) << full.err;
        EXPECT_EQ(full.out.rfind("update: the image sets bits the chip has cleared: erase, write and verify\n", 0), 0u)
            << full.out;
        EXPECT_EQ(zt::LoadChip(chip).memory, Expected(other, zt::LoadChip(chip).memory.size()));
    }
}

TEST(CliIdentity, IdAndCheckId)
{
    zt::Scratch dir;
    const std::string chip = dir.file("board.chip");
    struct Case {
        std::string chosen, socket;
        std::string out;
        int status;
    };
    const std::vector<Case> cases{
        {"AT89C2051", "chip=AT89C2051", "signature at 0x0000: 1E 21\nid: AT89C2051\n", 0},
        {"at89c51-5v", "chip=AT89C51-5V", "signature at 0x0030: 1E 51 05\nid: AT89C51-5V\n", 0},
        // Another type than --chip names: exit 1, and the error names both.
        {"AT89C2051", "chip=AT89C4051", "signature at 0x0000: 1E 41\n", 1},
        {"AT89C2051", "fault=nochip",
         "signature at 0x0000: FF FF\nid: no chip answers (all FF): empty socket or chip not seated\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen + " " + c.socket);
        const auto r = RunCliProgram(dir, {"-p", c.chosen, "-P", "sim:time=virtual," + c.socket, "--mhz", "2394.9", "id"});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
    }

    // --check-id refuses before the command touches the chip.
    zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0, 32)));
    const std::string port = "sim:time=virtual,chip=AT89C4051,file=" + chip;
    ASSERT_EQ(RunCliProgram(dir, {"-p", "AT89C4051", "-P", port, "--mhz", "2394.9", "cwv", dir.file("image.hex")}).status, 0);
    const auto before = zt::LoadChip(chip).memory;
    const auto wrong = RunCliProgram(dir, {"-p", "AT89C2051", "-P", port, "--mhz", "2394.9", "--check-id", "erase"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("signature 1E 41 names AT89C4051, not AT89C2051"), std::string::npos) << wrong.err;
    EXPECT_EQ(zt::LoadChip(chip).memory, before);
    const auto right = RunCliProgram(dir, {"-p", "AT89C4051", "-P", port, "--mhz", "2394.9", "--check-id", "erase"});
    EXPECT_EQ(right.status, 0) << right.err;
    EXPECT_EQ(zt::LoadChip(chip).memory, std::vector<uint8_t>(4096, 0xFF));

    for (const std::vector<std::string>& command : {std::vector<std::string>{"blank"}, {"lock", "1"}}) {
        const auto empty = RunCliProgram(
            dir, Join({"-p", "AT89C2051", "-P", "sim:time=virtual,fault=nochip", "--mhz", "2394.9", "--check-id"}, command));
        EXPECT_EQ(empty.status, 2);
        EXPECT_NE(empty.err.find(": the signature at 0x0000 reads FF FF, which names no chip type"), std::string::npos)
            << empty.err;
    }
    // Without it the same: an empty socket stops the blank check, which
    // would pass it; -F lets it run, and the output says that an empty
    // socket reads the same.
    const std::vector<std::string> emptySocket{"-p", "AT89C2051", "-P", "sim:time=virtual,fault=nochip", "--mhz", "2394.9"};
    const auto stopped = RunCliProgram(dir, Join(emptySocket, {"blank"}));
    EXPECT_EQ(stopped.status, 2);
    EXPECT_NE(stopped.err.find("blank: the signature at 0x0000 reads FF FF, which names no chip type; likely: no chip in the socket"),
              std::string::npos)
        << stopped.err;
    EXPECT_EQ(stopped.out, "");
    const auto blank = RunCliProgram(dir, Join(emptySocket, {"-F", "blank"}));
    EXPECT_EQ(blank.status, 0) << blank.err;
    EXPECT_NE(blank.out.find("an empty socket reads the same"), std::string::npos) << blank.out;
}

TEST(CliHonesty, ALockedChipReadsAllZero)
{
    zt::Scratch dir;
    const std::string chip = dir.file("board.chip");
    const auto sim = SimArgs("AT89C2051", chip);
    zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0, 64)));
    ASSERT_EQ(RunCliProgram(dir, Join(sim, {"cwv", dir.file("image.hex")})).status, 0);
    ASSERT_EQ(RunCliProgram(dir, Join(sim, {"lock", "1,2"})).status, 0);
    const std::string hint = zandor::cli::kLockBit2Hint;
    const auto read = RunCliProgram(dir, Join(sim, {"read", dir.file("out.hex")}));
    EXPECT_EQ(read.status, 0);
    EXPECT_NE(read.out.find(hint), std::string::npos) << read.out;
    const auto toOut = RunCliProgram(dir, Join(sim, {"read", "-"}));
    EXPECT_NE(toOut.err.find(hint), std::string::npos) << "standard output carries the image";
    const auto verify = RunCliProgram(dir, Join(sim, {"verify", dir.file("image.hex")}));
    EXPECT_EQ(verify.status, 1);
    EXPECT_NE(verify.out.find(hint), std::string::npos) << verify.out;
    const auto blank = RunCliProgram(dir, Join(sim, {"blank"}));
    EXPECT_EQ(blank.status, 1);
    EXPECT_NE(blank.out.find(hint), std::string::npos) << blank.out;
}

TEST(CliJson, OneObjectPerRun)
{
    zt::Scratch dir;
    const std::string chip = dir.file("board.chip");
    const auto sim = SimArgs("AT89C4051", chip);
    zt::WriteText(dir.file("image.hex"), zt::HexImage({{0x0100, 0x12}, {0x0101, 0xFF}, {0x01A3, 0x34}}));

    const auto verify = RunCliProgram(dir, Join(sim, {"--json", "verify", dir.file("image.hex")}));
    EXPECT_EQ(verify.status, 1);
    EXPECT_EQ(zt::CountOf(verify.out, "\n"), 1u) << "one line";
    const auto j = Json(verify);
    EXPECT_EQ(j["command"], "verify");
    EXPECT_EQ(j["chip"], "AT89C4051");
    EXPECT_EQ(j["port"], "sim:time=virtual,file=" + chip);
    EXPECT_EQ(j["file"], dir.file("image.hex"));
    EXPECT_EQ(j["format"], "Intel HEX");
    EXPECT_EQ(j["bytes"], 3);
    EXPECT_EQ(j["exit_status"], 1);
    EXPECT_EQ(j["result"], "differences");
    EXPECT_EQ(j["disturbed_pulses"], 0);
    EXPECT_GE(j["duration_s"].get<double>(), 0.0);
    const nlohmann::json mismatches = nlohmann::json::parse(
        R"([{"address":"0x0100","chip":"0xFF","file":"0x12"},{"address":"0x01A3","chip":"0xFF","file":"0x34"}])");
    EXPECT_EQ(j["mismatches"], mismatches);

    const auto id = Json(RunCliProgram(dir, Join(sim, {"--json", "id"})));
    EXPECT_EQ(id["signature"], nlohmann::json::parse(R"(["0x1E","0x41"])"));
    EXPECT_EQ(id["result"], "AT89C4051");

    const auto missing = RunCliProgram(dir, Join(sim, {"--json", "write", dir.file("missing.hex")}));
    EXPECT_EQ(missing.status, 2);
    const auto m = Json(missing);
    EXPECT_EQ(m["exit_status"], 2);
    EXPECT_EQ(m["result"], "error");
    ASSERT_EQ(m["errors"].size(), 1u);
    EXPECT_NE(m["errors"][0].get<std::string>().find("Cannot open file"), std::string::npos);
}
