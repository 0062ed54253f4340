// The chip jobs called directly, on a simulated board in virtual time: what
// they say, what they return, and the shared cells they leave for the next
// command, also when a command stops on an error.
#include <gtest/gtest.h>

#include <cstdio>

#include "cli/ChipJobs.h"
#include "image/Errors.h"
#include "port/Trace.h"
#include "sim/SimulatedBoard.h"
#include "tests/cli/CliSupport.h"

using namespace zandor;
using namespace zandor::cli;

namespace {

// A board, a session started on it, and a console whose output is kept.
struct Bench {
    explicit Bench(const char* chip, const TimingProfile& profile = kStandardTiming)
    {
        std::string error;
        board = SimulatedBoard::create(std::string("time=virtual,chip=") + chip, &error);
        EXPECT_TRUE(board) << error;
        session = std::make_unique<Session>(*board, &trace, profile);
        StartUp(*session, 2394.9, false);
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
        EXPECT_EQ(PlanImage(img, *part), "");
        return img;
    }

    std::unique_ptr<SimulatedBoard> board;
    MemoryTrace trace;
    std::unique_ptr<Session> session;
    const DevicePart* part = nullptr;
    std::FILE* out = std::tmpfile();
    std::unique_ptr<Console> console = std::make_unique<Console>(out, out, false, false);
};

} // namespace

TEST(CliChipJobs, ClearWriteVerifySaysOnlyTaskComplete)
{
    zt::Scratch dir;
    for (const char* chip : {"AT89C2051", "AT89C51-12V"}) {
        Bench b(chip);
        OpenedImage img = b.image(dir, zt::Pattern(0x0040, 50));
        const size_t lines = img.text.lineCount();
        EXPECT_EQ(CwvJob(*b.session, *b.part, img, *b.console, false), kSuccess);
        EXPECT_EQ(b.said(), "Task complete !\n");
        EXPECT_EQ(b.session->state.CwvRunning, 0);
        EXPECT_EQ(b.session->state.VerifyFailed, 0);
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

    EXPECT_EQ(VerifyJob(*b.session, *b.part, img, *b.console, false), kDifferences);
    EXPECT_EQ(b.said(), "Not correct on adress (Hex): 0100\nOn chip =FF  In file= 12\n"
                        "Not correct on adress (Hex): 0102\nOn chip =FF  In file= 34\n"
                        "Verifing not correct !!!\n");
    EXPECT_EQ(b.session->state.VerifyFailed, 0);

    EXPECT_EQ(VerifyJob(*b.session, *b.part, img, *b.console, true), kDifferences);
    EXPECT_EQ(b.said(), "Not correct on adress (Hex): 0100\nOn chip =FF  In file= 12\nVerifing not correct !!!\n");

    memory[0x100] = 0x12;
    memory[0x102] = 0x34;
    b.board->setMemory(memory);
    EXPECT_EQ(VerifyJob(*b.session, *b.part, img, *b.console, false), kSuccess);
    EXPECT_EQ(b.said(), "File Check successful!\n");
}

TEST(CliChipJobs, EraseLockAndBlank)
{
    Bench b("AT89C51-5V");
    b.board->setMemory(std::vector<uint8_t>(4096, 0x00));
    EXPECT_EQ(BlankJob(*b.session, *b.part, *b.console), kDifferences);
    const std::string notBlank = b.said();
    EXPECT_EQ(zt::CountOf(notBlank, "Not blank on adress (Hex): "), kBlankListLimit);
    EXPECT_NE(notBlank.find("... and 4080 more bytes that are not FF\nChip  AT89C51-5V  is not blank\n"),
              std::string::npos);

    EXPECT_EQ(EraseJob(*b.session, *b.part, *b.console), kSuccess);
    EXPECT_EQ(b.said(), "Chip  AT89C51-5V  is clear\n");
    EXPECT_EQ(BlankJob(*b.session, *b.part, *b.console), kSuccess);
    EXPECT_EQ(b.said(), "Chip  AT89C51-5V  is blank\n");

    const bool bits[3] = {false, true, true};
    EXPECT_EQ(LockJob(*b.session, *b.part, bits, *b.console), kSuccess);
    EXPECT_EQ(b.said(), "Lock Bit  2 3 burn successful.\n");
    EXPECT_EQ(b.board->lockBits(), 0x06);
}
