// zandor-cli reads its file once: a file replaced during the write and
// deleted during the verification of a Clear-Write-Verify changes nothing,
// the chip gets the text that was checked.
#include <gtest/gtest.h>

#include <thread>

#include "tests/cli/CliSupport.h"

TEST(CliFileDuringRun, ReplacedThenDeletedFileChangesNothing)
{
    zt::Scratch dir;
    const auto image = zt::Pattern(0, 96);
    const std::string file = dir.file("image.hex"), trace = dir.file("t.txt"), chip = dir.file("board.chip");
    zt::WriteText(file, zt::HexImage(image));

    zt::Outcome r;
    std::thread run([&] {
        r = zt::RunCliProgram(dir, {"--chip", "AT89C1051", "--port", "sim:time=real,file=" + chip, "--mhz", "500",
                                    "--trace", trace, "cwv", file});
    });
    // A clock of 500 MHz keeps one delay unit inside the chip's pulse limit
    // also in a sanitizer build, whose count-down is slower.
    // Real waits: the write takes about half a second, the verification a
    // little less. Wait for programming pulses, then for the verification's
    // reads of the chip, and meddle with the file each time.
    auto waitFor = [&](const std::string& prefix, size_t count) {
        for (int i = 0; i < 4000; ++i) {
            const auto lines = zt::ReadLines(trace);
            if (static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
                    return l.rfind(prefix, 0) == 0;
                })) >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    };
    const bool writing = waitFor("C 0F", 10);
    zt::WriteText(file, zt::HexImage(zt::Pattern(0, 96, 99)));
    const bool verifying = waitFor("R ", 10);   // the probe reads once, the verification once a byte
    std::remove(file.c_str());
    run.join();
    EXPECT_TRUE(writing && verifying) << "the run ended before the file was changed";

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("cwv: erased; ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(" bytes match\n"), std::string::npos) << r.out;
    const auto memory = zt::LoadChip(chip).memory;
    for (const auto& [a, v] : image)
        ASSERT_EQ(memory[a], v) << a;
}
