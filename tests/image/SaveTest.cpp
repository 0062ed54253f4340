// Saving the view: the target name a chosen name turns into, and the write
// itself, which never leaves a half-written or destroyed file behind.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "image/Errors.h"
#include "image/ImageText.h"
#include "image/SaveName.h"
#include "TestSupport.h"

namespace zandor {
namespace {

using namespace zandor::test;

struct NameCase {
    const char* chosen;
    bool listing;
    const char* target;
};

const NameCase kNames[] = {
    {"/x/image.txt", false, "/x/image.hex"},
    {"/x/image.txt", true, "/x/image.d51"},
    {"/x/image.hex", false, "/x/image.hex"},
    {"/x/image.HEX", false, "/x/image.hex"},
    {"/x/image.hex", true, "/x/image.d51"},
    {"/x/image", false, "/x/image.hex"},
    {"image", true, "image.d51"},
    {"/tmp/a.b/image", false, "/tmp/a.b/image.hex"},
    {"a.b/c.d/e", true, "a.b/c.d/e.d51"},
    {"/x/code.tar.gz", false, "/x/code.tar.hex"},
    {"/x/image.", false, "/x/image.hex"},
    {"/x/.hidden", false, "/x/.hex"},
    {"/x/my image;1.txt", false, "/x/my image;1.hex"},
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << '"' << c.chosen << '"' << (c.listing ? " as listing" : " as image");
}

class SaveTarget : public ::testing::TestWithParam<NameCase> {};

TEST_P(SaveTarget, ExtensionOfTheKind)
{
    EXPECT_EQ(SaveTargetName(GetParam().chosen, GetParam().listing), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(Names, SaveTarget, ::testing::ValuesIn(kNames));

TEST(SaveFile, WritesEachLineWithCrLfAndReplacesTheOldFile)
{
    TempDir dir;
    const std::string target = dir.file("image.hex");
    WriteWholeFile(target, "old content that is longer than the new one\n");
    ImageText image;
    image.setLines({":00000001FF", "", "; listing line"});
    image.saveFile(target);
    EXPECT_EQ(ReadWholeFile(target), ":00000001FF\r\n\r\n; listing line\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SaveFile, MissingDirectoryThrows)
{
    TempDir dir;
    ImageText image;
    image.setLines({":00000001FF"});
    EXPECT_THROW(image.saveFile(dir.file("no/such/dir/image.hex")), FileError);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A write that fails half-way (here: the process's file-size limit, which
// holds even for root) throws and leaves the file that was there as it was.
TEST(SaveFile, FailedWriteLeavesExistingFileIntact)
{
    TempDir dir;
    const std::string target = dir.file("image.hex");
    const std::string old = ":0100000011EE\r\n:00000001FF\r\n";
    WriteWholeFile(target, old);
    ImageText image;
    image.setLines(std::vector<std::string>(2000, ":10000000000102030405060708090A0B0C0D0E0F78"));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        image.saveFile(target);
    } catch (const FileError&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(ReadWholeFile(target), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

} // namespace
} // namespace zandor
