// The chip jobs called directly, on a simulated board in virtual time: what
// they say, what they return, and the shared cells they leave for the next
// command, also when a command stops on an error.
#include <gtest/gtest.h>

#include <cstdio>

#include "cli/ChipJobs.h"
#include "port/Trace.h"
#include "sim/SimulatedBoard.h"
#include "tests/cli/CliSupport.h"

using namespace zandor;
using namespace zandor::cli;

namespace {

// A board, a station started on it, and a console whose output is kept.
struct Bench {
    explicit Bench(const char* chip, const TimingProfile& profile = kStandardTiming, const std::string& extra = "")
    {
        board = SimulatedBoard::create(std::string("time=virtual,chip=") + chip + extra).board;
        EXPECT_TRUE(board);
        station = std::make_unique<ChipStation>(*board, &trace, profile);
        StartUp(*station, 2394.9, false);
        part = FindDevicePart(chip);
    }
    ~Bench() { std::fclose(out); }
    std::string said()
    {
        std::fflush(out);
        std::rewind(out);
        std::string s;
        for (int c; (c = std::fgetc(out)) != EOF;)
            s += static_cast<char>(c);
        std::fclose(out);
        out = std::tmpfile();
        console = std::make_unique<Console>(out, out, false, false);
        return s;
    }
    OpenedImage image(const zt::Scratch& dir, const std::map<uint16_t, uint8_t>& bytes)
    {
        OpenedImage img;
        img.path = dir.file("image.hex");
        zt::WriteText(img.path, zt::HexImage(bytes));
        img.text.loadFile(img.path);
        EXPECT_FALSE(PlanImage(img, *part).has_value());
        return img;
    }

    std::unique_ptr<SimulatedBoard> board;
    MemoryTrace trace;
    std::unique_ptr<ChipStation> station;
    const DevicePart* part = nullptr;
    std::FILE* out = std::tmpfile();
    std::unique_ptr<Console> console = std::make_unique<Console>(out, out, false, false);
};

// cwv as the command line runs it: the station's command, then its report.
int Cwv(Bench& b, const OpenedImage& img)
{
    ConsoleView view(*b.console, false);
    return StatusOf(CwvReport(*b.station, img, *b.console, b.station->clearWriteVerify(*b.part, img.bytes, view)));
}

} // namespace

TEST(CliChipJobs, ClearWriteVerifySaysWhatItDid)
{
    zt::Scratch dir;
    for (const char* chip : {"AT89C2051", "AT89C51-12V"}) {
        Bench b(chip);
        OpenedImage img = b.image(dir, zt::Pattern(0x0040, 50));
        const size_t lines = img.text.lineCount();
        EXPECT_EQ(Cwv(b, img), kSuccess);
        EXPECT_EQ(b.said(), "cwv: erased; 50 bytes written\ncwv: all 50 bytes match\n");
        EXPECT_EQ(b.station->state.CwvRunning, 0);
        EXPECT_EQ(b.station->state.VerifyFailed, 0);
        EXPECT_EQ(img.text.lineCount(), lines) << "the checked text is walked, not changed";
        const auto memory = b.board->memory();
        for (const auto& [a, v] : zt::Pattern(0x0040, 50))
            ASSERT_EQ(memory[a], v);
    }
}

TEST(CliChipJobs, VerifyReportsEachDifferenceAndClearsItsFlag)
{
    zt::Scratch dir;
    Bench b("AT89C4051", kShortTiming);
    std::vector<uint8_t> memory(4096, 0xFF);
    b.board->setMemory(memory);
    OpenedImage img = b.image(dir, {{0x0100, 0x12}, {0x0101, 0xFF}, {0x0102, 0x34}});

    EXPECT_EQ(StatusOf(VerifyJob(*b.station, *b.part, img, *b.console, false)), kDifferences);
    EXPECT_EQ(b.said(), "0x0100: chip 0xFF, file 0x12\n"
                        "0x0102: chip 0xFF, file 0x34\n"
                        "verify: 2 bytes differ, first at 0x0100\n" + std::string(kCheckIdHint) + "\n");
    EXPECT_EQ(b.station->state.VerifyFailed, 0);

    EXPECT_EQ(StatusOf(VerifyJob(*b.station, *b.part, img, *b.console, true)), kDifferences);
    EXPECT_EQ(b.said(), "0x0100: chip 0xFF, file 0x12\n"
                        "verify: 1 byte differs, first at 0x0100 (stopped there: --stop-on-mismatch)\n");

    memory[0x100] = 0x12;
    memory[0x102] = 0x34;
    b.board->setMemory(memory);
    EXPECT_EQ(StatusOf(VerifyJob(*b.station, *b.part, img, *b.console, false)), kSuccess);
    EXPECT_EQ(b.said(), "verify: all 3 bytes match\n");
}

TEST(CliChipJobs, EraseLockAndBlank)
{
    Bench b("AT89C51-5V");
    b.board->setMemory(std::vector<uint8_t>(4096, 0x00));
    EXPECT_EQ(StatusOf(BlankJob(*b.station, *b.part, *b.console)), kDifferences);
    const std::string notBlank = b.said();
    EXPECT_EQ(zt::CountOf(notBlank, ": chip 0x00, not FF\n"), kBlankListLimit);
    EXPECT_NE(notBlank.find("... and 4080 more\nblank: 4096 bytes are not FF, first at 0x0000\n" +
                            std::string(kLockBit2Hint) + "\n"),
              std::string::npos)
        << notBlank;

    EXPECT_EQ(StatusOf(EraseJob(*b.station, *b.part, *b.console)), kSuccess);
    EXPECT_EQ(b.said(), "erase: AT89C51-5V erased\n");
    EXPECT_EQ(StatusOf(BlankJob(*b.station, *b.part, *b.console)), kSuccess);
    EXPECT_EQ(b.said(), "blank: every byte of AT89C51-5V reads FF\n" + std::string(kCheckIdHint) + "\n");

    const bool bits[3] = {false, true, true};
    EXPECT_EQ(StatusOf(LockJob(*b.station, *b.part, bits, *b.console)), kSuccess);
    EXPECT_EQ(b.said(), "lock: lock bits 2, 3 programmed (the chip cannot report them back)\n");
    EXPECT_EQ(b.board->lockBits(), 0x06);
}

// A Clear-Write-Verify that stops on an error (the pulse guard gives up on
// a computer that keeps stalling the pulses): the error goes on to the
// caller, the board is idle and safe, and the shared cells are at rest for
// the next command.
TEST(CliChipJobs, ClearWriteVerifyStoppedByAnErrorLeavesTheCellsAtRest)
{
    zt::Scratch dir;
    for (const char* chip : {"AT89C2051", "AT89C51-12V"}) {
        SCOPED_TRACE(chip);
        Bench b(chip, kStandardTiming, ",fault=stall:5:100");
        OpenedImage img = b.image(dir, zt::Pattern(0x0000, 40));
        EXPECT_THROW(Cwv(b, img), ChipFault);
        std::string why;
        EXPECT_TRUE(b.board->idleAndSafe(&why)) << why;
        EXPECT_EQ(b.station->state.CwvRunning, 0);
        EXPECT_EQ(b.station->state.VerifyFailed, 0);
    }
}
