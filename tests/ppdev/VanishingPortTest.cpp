// A port that vanishes during a run (unplugged, its driver unloaded): from
// the N-th ioctl on, every ppdev call fails with ENODEV. zandor-cli stops at
// the next stop point with status 2, after sending the closing sequence as
// far as the port answers, and says what the chip holds; it never reports
// the command done.
#include "tests/ppdev/DoubleSupport.h"

namespace {

struct Vanish {
    const char* command;
    long after;          // ioctls before the port goes
    const char* stage;   // what the error names
    const char* chip;    // and what it says the chip holds
};

const Vanish kVanish[] = {
    {"erase", 20, "during the erase", "the chip may be partly erased"},
    {"write", 300, "during the write", "the chip is only partly programmed: erase it and write it again"},
    {"read", 100, "during the read-out", "the read-out is incomplete; the chip is unchanged"},
    {"verify", 400, "during the verification", "the verification is incomplete; the chip is unchanged"},
};

class VanishingPort : public testing::TestWithParam<Vanish> {};

std::vector<std::string> Args(const std::string& command, const zt::Scratch& dir)
{
    // The ioctls are counted from the command's own walk: without the
    // signature read before it.
    std::vector<std::string> args{"-p", "AT89C2051", "--mhz", "1", "--no-check-id", command};
    if (command == "write" || command == "verify")
        args.push_back(dir.file("image.hex"));
    if (command == "read")
        args.push_back(dir.file("out.hex"));
    return args;
}

TEST_P(VanishingPort, TheRunStopsAndSaysWhatTheChipHolds)
{
    const Vanish& v = GetParam();
    zt::Scratch dir;
    const auto image = zt::Pattern(0x0000, 64, 3);
    zt::WriteText(dir.file("image.hex"), zt::HexImage(image));

    // The same command run to its end, for the closing sequence it ends with.
    ASSERT_EQ(zt::RunCliProgram(dir, zt::Join({"--port", "sim:time=virtual", "--trace", dir.file("full.trace")},
                                              Args(v.command, dir)))
                  .status,
              v.command == std::string("verify") ? 1 : 0);
    const auto full = zt::ReadLines(dir.file("full.trace"));

    pt::Double d;
    d.sim = "chip=AT89C2051,file=" + dir.file("board.chip");
    d.vanishAfter = v.after;
    const auto r = pt::RunWithDouble(
        dir, pt::Program("zandor-cli"),
        zt::Join({"--port", "auto", "--trace", dir.file("cut.trace")}, Args(v.command, dir)), d, dir.file("double"));
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.err.find(std::string("the port stopped answering ") + v.stage + " ("), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No such device"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(v.chip), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find(std::string(v.command) + ":"), std::string::npos) << "reported as done: " << r.out;

    // A walk stops at the stop point after the byte in hand; an erase has
    // none inside (it is one pulse). Either way the closing sequence was
    // tried to its end.
    const auto cut = zt::ReadLines(dir.file("cut.trace"));
    if (v.command == std::string("erase"))
        ASSERT_EQ(cut.size(), full.size());
    else
        ASSERT_LT(cut.size(), full.size());
    ASSERT_GE(cut.size(), 5u);
    EXPECT_TRUE(std::equal(cut.end() - 5, cut.end(), full.end() - 5)) << "the run did not end with the closing sequence";
    const std::string calls = pt::CallsOf(dir.file("double"));
    EXPECT_NE(calls.find("the port is gone"), std::string::npos) << calls;

    if (v.command == std::string("write")) {
        // Some bytes reached the chip before the port went, not all.
        const auto chip = zt::LoadChip(dir.file("board.chip"));
        size_t written = 0;
        for (const auto& [a, value] : image)
            written += chip.memory[a] == value ? 1 : 0;
        EXPECT_GT(written, 0u);
        EXPECT_LT(written, image.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, VanishingPort, testing::ValuesIn(kVanish),
                         [](const testing::TestParamInfo<Vanish>& i) { return std::string(i.param.command); });

} // namespace
