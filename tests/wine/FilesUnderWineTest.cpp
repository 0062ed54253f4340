// The safe file writer on Windows, under Wine: a read-out goes to a device
// (NUL) directly, replaces an existing file in one step, and refuses a
// read-only file, a folder and a missing folder with the reason, leaving
// what is there as it was.
#include <gtest/gtest.h>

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

} // namespace
