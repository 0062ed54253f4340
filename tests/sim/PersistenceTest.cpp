// file=PATH: separate runs see the same chip.

#include <csignal>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "BoardSequences.h"
#include "sim/ChipFile.h"
#include "sim/SimulatedBoard.h"
#include "words/FailureWords.h"
#include "tests/support/ScratchFolder.h"

using namespace simtest;

namespace {

class ChipFile : public testing::Test {
protected:
    std::unique_ptr<zandor::SimulatedBoard> open(const std::string& more, std::string* error = nullptr)
    {
        zandor::SimBoardOpened opened = zandor::SimulatedBoard::create("time=virtual,file=" + file.path + more);
        if (error)
            *error = opened.failure ? zandor::FailureText(*opened.failure, zandor::FaultReader::Cli) : "";
        return std::move(opened.board);
    }
    void writeFile(const std::string& text) { std::ofstream(file.path) << text; }

    TempPath file{"chip.sim"};
};

TEST_F(ChipFile, SeparateRunsSeeTheSameChip)
{
    const auto image = Pattern(64, 0x10);
    {
        Rig rig("time=virtual,chip=AT89C4051,file=" + file.path);
        EXPECT_EQ(rig.board->lockBits(), 0);
        Program(rig.p(), zandor::kStandardTiming, kAT89C4051, 0x0800, image);
        Lock(rig.p(), kAT89C4051, true, false, false);
    }
    // The chip type comes from the file when chip= is not given.
    Rig rig("time=virtual,file=" + file.path);
    EXPECT_EQ(rig.board->chipName(), "AT89C4051");
    EXPECT_EQ(rig.board->lockBits(), 1);
    const auto mem = rig.board->memory();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), mem.begin() + 0x0800));
    EXPECT_EQ(mem[0x07FF], 0xFF);
    EXPECT_EQ(VerifyRead(rig.p(), zandor::kStandardTiming, kAT89C4051, 0x0800, image.size()), image);
}

// A save writes a new file and puts it in the old one's place, so the
// file's inode tells whether a run wrote it.
ino_t Inode(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The file is written when it lags behind the chip: missing at the start
// (it then takes the chip type), or the chip changed. A run that only reads
// the chip leaves the file as it was.
TEST_F(ChipFile, AChipOnlyReadLeavesItsFileAsItWas)
{
    { Rig rig("time=virtual,chip=AT89C1051,file=" + file.path); }
    const ino_t first = Inode(file.path);
    ASSERT_NE(first, 0u) << "a missing file is written at the end";
    {
        Rig rig("time=virtual,file=" + file.path);
        EXPECT_EQ(rig.board->chipName(), "AT89C1051");
        EXPECT_EQ(VerifyRead(rig.p(), zandor::kShortTiming, kAT89C1051, 0x0000, 4), std::vector<uint8_t>(4, 0xFF));
    }
    EXPECT_EQ(Inode(file.path), first) << "a read-out does not write the file";
    {
        Rig rig("time=virtual,file=" + file.path);
        Program(rig.p(), zandor::kShortTiming, kAT89C1051, 0x0000, {0x42});
    }
    EXPECT_NE(Inode(file.path), first) << "a programmed chip is written";
    auto board = open("");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->memory()[0], 0x42);
}

TEST_F(ChipFile, ProgrammedChipIsKeptWhenThe12VoltsGoOff)
{
    Rig rig("time=virtual,chip=AT89C1051,file=" + file.path);
    Program(rig.p(), zandor::kShortTiming, kAT89C1051, 0x0000, {0x42});
    // The board is still there: the file holds the chip already.
    zandor::sim::ChipImage saved;
    ASSERT_EQ(zandor::sim::LoadChipFile(file.path, &saved).status, zandor::sim::ChipFileStatus::Loaded);
    EXPECT_EQ(saved.memory[0], 0x42);
}

TEST_F(ChipFile, MissingFileIsAnErasedChip)
{
    auto board = open(",chip=AT89C51-5V");
    ASSERT_TRUE(board);
    const auto mem = board->memory();
    EXPECT_EQ(std::count(mem.begin(), mem.end(), 0xFF), 4096);
    EXPECT_EQ(board->lockBits(), 0);
    EXPECT_FALSE(board->save());
    board.reset();
    auto again = open("");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->chipName(), "AT89C51-5V");
}

TEST_F(ChipFile, SaveLeavesNoTemporaryFileBehind)
{
    auto board = open(",chip=AT89C2051");
    board->setMemory(Pattern(2048));
    ASSERT_FALSE(board->save());
    const std::string dir = file.path.substr(0, file.path.rfind('/') + 1);
    const std::string name = file.path.substr(dir.size());
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    // Only the chip file and its lock carry its name; a file written beside
    // it on the way (whatever it is called) is gone.
    while (dirent* e = readdir(d)) {
        const std::string entry = e->d_name;
        if (entry.find(name) != std::string::npos) {
            EXPECT_TRUE(entry == name || entry == name + ".lock") << entry;
        }
    }
    closedir(d);
}

TEST_F(ChipFile, AnotherChipInTheFileIsRefused)
{
    open(",chip=AT89C2051")->save();
    std::string error;
    EXPECT_FALSE(open(",chip=AT89C4051", &error));
    EXPECT_NE(error.find("AT89C2051"), std::string::npos) << error;
}

TEST_F(ChipFile, BrokenFileIsRefusedWithItsReason)
{
    const std::string head = "zandor simulated chip 1\nchip AT89C1051\nlock 0\n";
    std::string full = head;
    for (int a = 0; a < 1024; a += 32) {
        char addr[8];
        std::snprintf(addr, sizeof addr, "%04X ", a);
        full += addr + std::string(64, 'F') + "\n";
    }
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"not a chip file", "hello\n", "not a simulated chip"},
        {"a blank line only", "\n", "not a simulated chip"},
        {"unknown chip", "zandor simulated chip 1\nchip AT89C9999\nlock 0\n", "unknown chip"},
        {"short memory", head + "0000 " + std::string(64, 'F') + "\n", "memory ends"},
        {"bad digit", head + "0000 " + std::string(63, 'F') + "G\n", "hex digits"},
        {"wrong address", head + "0040 " + std::string(64, 'F') + "\n", "address"},
        {"bad lock", "zandor simulated chip 1\nchip AT89C1051\nlock 9\n", "lock bits"},
        {"lock bit 3 on a 20-pin chip", "zandor simulated chip 1\nchip AT89C1051\nlock 4\n" + full.substr(head.size()),
         "lock bit 3"},
        {"too much memory", full + "0400 " + std::string(64, 'F') + "\n", "more memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.text);
        std::string error;
        EXPECT_FALSE(open("", &error));
        EXPECT_NE(error.find(file.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    writeFile(full);
    EXPECT_TRUE(open(""));
}

TEST_F(ChipFile, DirectoryIsNoChipFile)
{
    const std::string dir = ::testing::TempDir();
    const zandor::SimBoardOpened opened = zandor::SimulatedBoard::create("file=" + dir);
    EXPECT_FALSE(opened.board);
    ASSERT_TRUE(opened.failure);
    const std::string error = zandor::FailureText(*opened.failure, zandor::FaultReader::Cli);
    EXPECT_NE(error.find(dir), std::string::npos) << error;
}

TEST_F(ChipFile, UnwritablePlaceIsReportedBySave)
{
    auto board = zandor::SimulatedBoard::create("time=virtual,file=/nonexistent-dir/chip.sim").board;
    ASSERT_TRUE(board);
    const std::optional<zandor::Failure> failure = board->save();
    ASSERT_TRUE(failure);
    const std::string said = zandor::FailureText(*failure, zandor::FaultReader::Cli);
    EXPECT_NE(said.find("/nonexistent-dir/chip.sim"), std::string::npos) << said;
}

// Two programs on one chip file would each save their own chip over the
// other's: the second is refused while the first has the board open, and
// gets it once the first is gone, also when the first was killed.
TEST_F(ChipFile, OneProgramAtATime)
{
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto board = open(",chip=AT89C2051");
        const char c = board ? '1' : '0';
        if (write(ready[1], &c, 1) != 1)
            _exit(1);
        char wait;
        if (read(done[0], &wait, 1) < 0)
            _exit(1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    std::string error;
    EXPECT_FALSE(open("", &error));
    EXPECT_NE(error.find(file.path + " is in use by another program (process " + std::to_string(child) + ")"),
              std::string::npos)
        << error;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    auto board = open("", &error);
    ASSERT_TRUE(board) << error;
    EXPECT_FALSE(open("", &error)) << "within one program too";
    board.reset();
    EXPECT_TRUE(open("", &error)) << error;
    EXPECT_FALSE(std::ifstream(file.path + ".lock").good()) << "the lock goes with the board";
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);
}

// A chip file that cannot be written: told as it happens (when the 12 V go
// off after programming) and asked for after the command.
TEST_F(ChipFile, FailedSaveIsReported)
{
    Rig rig("time=virtual,chip=AT89C1051,file=" + file.path + ".d/chip.sim");
    std::vector<std::string> told;
    rig.board->onSaveFailure(
        [&](const zandor::Failure& why) { told.push_back(zandor::FailureText(why, zandor::FaultReader::Window)); });
    EXPECT_FALSE(rig.board->keepChipFile()) << "nothing to keep yet";
    Program(rig.p(), zandor::kShortTiming, kAT89C1051, 0x0000, {0x42});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("cannot write the chip file " + file.path + ".d/chip.sim"), std::string::npos) << told[0];
    const std::optional<zandor::Failure> unkept = rig.board->keepChipFile();
    ASSERT_TRUE(unkept);
    EXPECT_EQ(zandor::FailureText(*unkept, zandor::FaultReader::Window), told[0]);
    EXPECT_NE(told[0].find("; the chip file does not hold the simulated chip"), std::string::npos) << told[0];
}

} // namespace

// The simulated board between the chips of a production run: each chip
// comes from the file of its number (file=...%n...) and is kept there, a
// board without file= gets an erased chip, and fault=nochip@N empties the
// socket for chip N only.

TEST(ChipRounds, EachChipItsOwnFileAndSocket)
{
    ztest::ScratchFolder dir;
    auto board = zandor::SimulatedBoard::create("time=virtual,chip=AT89C2051,fault=nochip@2,file=" + dir.file("c%n.chip")).board;
    ASSERT_TRUE(board);
    EXPECT_EQ(board->describe(), "simulated board, AT89C2051 in the socket");
    std::vector<uint8_t> first(2048, 0xFF);
    first[0] = 0x12;
    board->setMemory(first);

    EXPECT_FALSE(board->nextChip());
    EXPECT_EQ(board->describe(), "simulated board, empty socket");
    zandor::sim::ChipImage kept;
    ASSERT_EQ(zandor::sim::LoadChipFile(dir.file("c1.chip"), &kept).status, zandor::sim::ChipFileStatus::Loaded);
    EXPECT_EQ(kept.memory, first) << "chip 1 is kept in its own file";

    EXPECT_FALSE(board->nextChip());
    EXPECT_EQ(board->describe(), "simulated board, AT89C2051 in the socket");
    EXPECT_EQ(board->memory(), std::vector<uint8_t>(2048, 0xFF)) << "chip 3 starts erased";
    EXPECT_FALSE(std::ifstream(dir.file("c2.chip")).good()) << "the empty socket kept no chip";
    board.reset();
    EXPECT_TRUE(std::ifstream(dir.file("c3.chip")).good());

    // Without file= each chip is a fresh, erased one.
    auto plain = zandor::SimulatedBoard::create("time=virtual").board;
    ASSERT_TRUE(plain);
    plain->setMemory(first);
    EXPECT_FALSE(plain->nextChip());
    EXPECT_EQ(plain->memory(), std::vector<uint8_t>(2048, 0xFF));
}
