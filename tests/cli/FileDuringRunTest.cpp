// zandor-cli reads its file once: a file replaced during the write and
// deleted during the verification of a Clear-Write-Verify changes nothing,
// the chip gets the text that was checked.
#include <gtest/gtest.h>

#include <thread>

#include "tests/cli/ByteSumLine.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/TracePipe.h"

TEST(CliFileDuringRun, ReplacedThenDeletedFileChangesNothing)
{
    zt::Scratch dir;
    // 2 KB: the write's and the verification's traces are each several
    // times what the pipe holds, so zandor-cli is still in that stage when
    // the test, having stopped reading, meddles with the file.
    const auto image = zt::Pattern(0, 2048);
    const std::string file = dir.file("image.hex"), fifo = dir.file("trace"), chip = dir.file("board.chip");
    zt::WriteText(file, zt::HexImage(image));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    zt::Outcome r;
    std::thread run([&] {
        r = zt::RunCliProgram(dir, {"--chip", "AT89C2051", "--port", "sim:time=virtual,file=" + chip, "--mhz", "500",
                                    "--trace", fifo, "cwv", file});
    });
    zt::TraceReader trace(fifo);
    const bool began = trace.ok();
    bool writing = false, verifying = false;
    if (began) {
        // Programming pulses, then the verification's reads of the chip
        // (the probe reads once before the write).
        writing = trace.readUntil("C 0F", 10);
        zt::WriteText(file, zt::HexImage(zt::Pattern(0, 2048, 99)));
        verifying = trace.readUntil("R ", 10);
        std::remove(file.c_str());
        trace.readAll();
    }
    run.join();
    ASSERT_TRUE(began) << "zandor-cli never began its trace: " << r.err;
    EXPECT_TRUE(writing && verifying) << "the run ended before the file was changed";

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("cwv: erased; ", 0), 0u) << r.out;
    // The sum is of the image that was checked, not of the file that replaced it.
    EXPECT_NE(r.out.find(" bytes match\n" + zt::ByteSumLine(2048, image)), std::string::npos) << r.out;
    const auto memory = zt::LoadChip(chip).memory;
    for (const auto& [a, v] : image)
        ASSERT_EQ(memory[a], v) << a;
}
