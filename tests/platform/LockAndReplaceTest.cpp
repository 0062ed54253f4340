// The lock beside a file and the one-step replace of a file of the
// program's own: what they cannot do comes back as a failure with the
// files and the system's error, the file left as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "base/Failure.h"
#include "platform/FileLock.h"
#include "platform/SafeWrite.h"

using namespace zandor;
namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path root = fs::temp_directory_path() / ("zandor-lock-" + std::to_string(getpid()));
    Folder()
    {
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~Folder() { fs::remove_all(root); }
    std::string file(const std::string& name) const { return (root / name).string(); }
};

std::string Text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FileLock, ASecondHolderIsToldWhoHoldsItAndAMissingFolderTakesNoLock)
{
    Folder dir;
    const std::string chip = dir.file("board.chip");
    {
        FileLock first, second;
        EXPECT_FALSE(first.acquire(chip));
        const std::optional<Failure> busy = second.acquire(chip);
        ASSERT_TRUE(busy);
        EXPECT_EQ(busy->kind, FailureKind::FileInUse);
        EXPECT_EQ(busy->path, chip);
        EXPECT_EQ(busy->otherPath, chip + ".lock");
        EXPECT_EQ(busy->found, std::to_string(getpid()));
    }
    // Both gone: the lock is free again, and its file with it.
    FileLock again;
    EXPECT_FALSE(again.acquire(chip));

    const std::string nowhere = dir.file("no/such/board.chip");
    const std::optional<Failure> impossible = FileLock().acquire(nowhere);
    ASSERT_TRUE(impossible);
    EXPECT_EQ(impossible->kind, FailureKind::FileLockImpossible);
    EXPECT_EQ(impossible->path, nowhere);
    EXPECT_NE(impossible->systemError, 0);
}

TEST(ReplaceFileWith, ReplacesInOneStepOrSaysWhyWithTheNewFilesName)
{
    Folder dir;
    const std::string counter = dir.file("serial-counter");
    EXPECT_FALSE(ReplaceFileWith(counter, "next 1\n"));
    EXPECT_FALSE(ReplaceFileWith(counter, "next 2\n"));
    EXPECT_EQ(Text(counter), "next 2\n");

    const std::string nowhere = dir.file("no/such/serial-counter");
    const std::optional<Failure> refused = ReplaceFileWith(nowhere, "next 3\n");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, FailureKind::FileUnreplaceable);
    EXPECT_EQ(refused->path, nowhere);
    EXPECT_NE(refused->systemError, 0);
    EXPECT_EQ(fs::path(refused->otherPath).parent_path(), fs::path(nowhere).parent_path()) << refused->otherPath;
    EXPECT_FALSE(fs::exists(dir.file("no")));
}

} // namespace
