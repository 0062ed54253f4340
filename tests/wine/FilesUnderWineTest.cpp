// The safe file writer on Windows, under Wine: a read-out goes to a device
// (NUL) directly, replaces an existing file in one step, and refuses a
// read-only file, a folder and a missing folder with the reason, leaving
// what is there as it was. A file another program holds open (as editors
// do) is refused before the chip is read; one it takes hold of during the
// read keeps the read-out beside it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "tests/wine/WineSupport.h"

namespace {

struct Target {
    const char* name;
    const char* file;    // read's FILE
    int status;
    std::string says;    // standard error
};

TEST(FilesUnderWine, ReadOutTargets)
{
    const std::vector<Target> targets{
        {"device", "NUL", 0, ""},
        {"existing", "old.hex", 0, ""},
        {"read_only", "locked.hex", 2, "zandor-cli: Cannot write file \"locked.hex\". The file is read-only\n"},
        {"folder", "folder", 2, "zandor-cli: Cannot create file \"folder\". Is a directory\n"},
        {"missing_folder", "no\\such\\out.hex", 2, "zandor-cli: Cannot create file \"no\\such\\out.hex\". "},
    };
    zt::Scratch scratch;
    const std::string dir = scratch.dir();
    std::filesystem::create_directories(dir + "folder");
    zt::WriteText(dir + "old.hex", "old\n");
    zt::WriteText(dir + "locked.hex", "locked\n");
    std::vector<zw::BatchRun> batch{{dir, "attrib", "C:/windows/system32/attrib.exe", {"+r", "locked.hex"}, "", {}}};
    for (const Target& t : targets)
        batch.push_back({dir, t.name, zw::WindowsBin() + "/zandor-cli.exe",
                         {"-p", "AT89C2051", "--port", "sim:time=virtual,file=chip.sim", "--mhz", "2394.9", "read",
                          t.file},
                         "", {}});
    zw::RunBatches(dir, {batch});
    const zt::Outcome linuxRead = zw::RunLinux(
        dir, zt::CliPath(), {"-p", "AT89C2051", "--port", "sim:time=virtual,file=chip.sim", "read", "linux.hex"});
    ASSERT_EQ(linuxRead.status, 0) << linuxRead.err;
    for (size_t i = 0; i < targets.size(); ++i) {
        const Target& t = targets[i];
        SCOPED_TRACE(t.name);
        const zt::Outcome o = zw::BatchOutcome(batch[i + 1]);
        EXPECT_EQ(o.status, t.status) << o.err;
        EXPECT_EQ(o.err.substr(0, t.says.size()), t.says);
        if (t.status != 0) {
            EXPECT_GT(o.err.size(), t.says.size() - 1) << "no reason given";
        }
    }
    EXPECT_EQ(zt::ReadText(dir + "old.hex"), zt::ReadText(dir + "linux.hex"));
    EXPECT_EQ(zt::ReadText(dir + "locked.hex"), "locked\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "no"));
    // Nothing of the writer's own is left beside the files.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".zandor-"), std::string::npos) << e.path();
}

TEST(FilesUnderWine, ReadOutOfAFileAnotherProgramHolds)
{
    zt::Scratch scratch;
    const std::string dir = scratch.dir();
    const std::vector<std::string> board{"-p", "AT89C2051", "--port", "sim:time=virtual,file=chip.sim", "--mhz",
                                         "2394.9"};
    zt::WriteText(dir + "seed.hex", zt::HexImage(zt::Pattern(0x0040, 700)));
    ASSERT_EQ(zw::RunLinux(dir, zt::CliPath(), zt::Join(board, {"cwv", "seed.hex"})).status, 0);
    ASSERT_EQ(zw::RunLinux(dir, zt::CliPath(), zt::Join(board, {"read", "linux.hex"})).status, 0);
    zt::WriteText(dir + "held.hex", "old\n");
    zt::WriteText(dir + "late.hex", "old\n");

    // hold-open.exe holds the file with read and write sharing, from the
    // start or from the middle of the read-out (its trace through a pipe).
    const std::string cli = zw::WinPath(zw::WindowsBin() + "/zandor-cli.exe");
    const std::string pipe = "\\\\.\\pipe\\zandor-hold-" + std::to_string(getpid());
    const std::string hold = zw::WindowsBin() + "/hold-open.exe";
    std::vector<zw::BatchRun> batch{
        {dir, "from_start", hold, zt::Join({"held.hex", "-", "0", cli}, zt::Join(board, {"--trace", "trace.txt", "read", "held.hex"})), "", {}},
        {dir, "during_read", hold, zt::Join({"late.hex", pipe, "20000", cli}, zt::Join(board, {"--trace", pipe, "read", "late.hex"})), "", {}},
    };
    zw::RunBatches(dir, {batch});

    const zt::Outcome before = zw::BatchOutcome(batch[0]);
    EXPECT_EQ(before.status, 2) << before.out << before.err;
    EXPECT_EQ(before.err, "zandor-cli: Cannot write file \"held.hex\". Another program has it open and does not let it "
                          "be replaced; close it there (or name another file) and try again\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "trace.txt")) << "the port was touched";
    EXPECT_EQ(zt::ReadText(dir + "held.hex"), "old\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "held.hex.zandor-read"));

    const zt::Outcome during = zw::BatchOutcome(batch[1]);
    EXPECT_EQ(during.status, 2) << during.out << during.err;
    EXPECT_NE(during.out.find("file held from "), std::string::npos) << "the read ended before the file was held: "
                                                                     << during.out;
    EXPECT_EQ(during.err, "zandor-cli: Cannot write file \"late.hex\". Another program has it open and does not let it "
                          "be replaced; close it there (or name another file) and try again; the read-out is kept in "
                          "late.hex.zandor-read instead\n");
    EXPECT_EQ(zt::ReadText(dir + "late.hex"), "old\n");
    EXPECT_EQ(zt::ReadText(dir + "late.hex.zandor-read"), zt::ReadText(dir + "linux.hex"));
    // Nothing of the writer's own (.NAME.zandor-PID-N) is left.
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        EXPECT_FALSE(name.front() == '.' && name.find(".zandor-") != std::string::npos) << name;
    }
}

} // namespace
