// Saving the view: the target name a chosen name turns into, and the write
// itself, which never leaves a half-written or destroyed file behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "base/Failure.h"
#include "image/ImageText.h"
#include "platform/SafeWrite.h"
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
    EXPECT_THROW(image.saveFile(dir.file("no/such/dir/image.hex")), FailureError);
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
    } catch (const FailureError&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(ReadWholeFile(target), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// What the user named is written as what it is: a file stays a file with its
// permissions, a link stays a link, a pipe or a device is written to, and a
// read-only file is refused untouched.
class SaveTargetKind : public ::testing::Test {
protected:
    SaveTargetKind() { image.setLines({":0100000011EE", ":00000001FF"}); }
    static constexpr const char* kText = ":0100000011EE\r\n:00000001FF\r\n";
    TempDir dir;
    ImageText image;

    static struct stat Stat(const std::string& path, bool follow = true)
    {
        struct stat st {};
        EXPECT_EQ(follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st), 0) << path;
        return st;
    }
    size_t entries() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
    }
};

TEST_F(SaveTargetKind, RegularFileIsReplacedWholeAndKeepsItsMode)
{
    const std::string target = dir.file("image.hex");
    WriteWholeFile(target, "old\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    const ino_t before = Stat(target).st_ino;
    image.saveFile(target);
    EXPECT_EQ(ReadWholeFile(target), kText);
    EXPECT_EQ(Stat(target).st_mode & 07777, 0640u);
    EXPECT_NE(Stat(target).st_ino, before) << "a new file renamed into place, not the old one rewritten";
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SaveTargetKind, SymbolicLinkStaysALinkAndItsTargetIsWritten)
{
    const std::string real = dir.file("real.hex"), link = dir.file("link.hex");
    const std::string dangling = dir.file("dangling.hex"), later = dir.file("later.hex");
    WriteWholeFile(real, "old\n");
    ASSERT_EQ(chmod(real.c_str(), 0604), 0);
    ASSERT_EQ(symlink("real.hex", link.c_str()), 0);
    ASSERT_EQ(symlink(later.c_str(), dangling.c_str()), 0);
    image.saveFile(link);
    image.saveFile(dangling);
    EXPECT_TRUE(S_ISLNK(Stat(link, false).st_mode));
    EXPECT_TRUE(S_ISLNK(Stat(dangling, false).st_mode));
    EXPECT_EQ(ReadWholeFile(real), kText);
    EXPECT_EQ(Stat(real).st_mode & 07777, 0604u);
    EXPECT_EQ(ReadWholeFile(later), kText) << "a dangling link's target is created";
    EXPECT_EQ(entries(), 4u);
}

TEST_F(SaveTargetKind, HardLinkedFileIsWrittenInPlaceForEveryName)
{
    const std::string a = dir.file("a.hex"), b = dir.file("b.hex");
    WriteWholeFile(a, "old\n");
    ASSERT_EQ(link(a.c_str(), b.c_str()), 0);
    image.saveFile(a);
    EXPECT_EQ(ReadWholeFile(b), kText);
    EXPECT_EQ(Stat(a).st_ino, Stat(b).st_ino);
}

TEST_F(SaveTargetKind, PipeIsWrittenToItsReaderAndOneWithoutReaderIsRefused)
{
    const std::string fifo = dir.file("pipe.hex");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // No reader: refused at once instead of waiting for one.
    try {
        image.saveFile(fifo);
        ADD_FAILURE() << "a pipe without a reader was written";
    } catch (const FailureError& e) {
        EXPECT_EQ(e.failure.kind, FailureKind::PipeWithoutReader);
        EXPECT_EQ(e.failure.path, fifo);
    }
    std::string got;
    std::thread reader([&] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        char buf[256];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
            got.append(buf, static_cast<size_t>(n));
        close(fd);
    });
    // The writer may come before the reader has opened its end.
    bool written = false;
    for (int i = 0; i < 500 && !written; ++i) {
        try {
            image.saveFile(fifo);
            written = true;
        } catch (const FailureError&) {
            usleep(2000);
        }
    }
    reader.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(got, kText);
    EXPECT_TRUE(S_ISFIFO(Stat(fifo).st_mode));
}

TEST_F(SaveTargetKind, DevicesAreWrittenNotReplaced)
{
    image.saveFile("/dev/null");
    EXPECT_TRUE(S_ISCHR(Stat("/dev/null").st_mode));
    try {
        image.saveFile("/dev/full");
        ADD_FAILURE() << "/dev/full took the text";
    } catch (const FailureError& e) {
        EXPECT_EQ(e.failure.kind, FailureKind::FileUnwritable);
        EXPECT_EQ(e.failure.systemError, ENOSPC);
    }
    EXPECT_TRUE(S_ISCHR(Stat("/dev/full").st_mode));
}

TEST_F(SaveTargetKind, StandardOutputIsWrittenThroughItsDescriptor)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        try {
            image.saveFile("/dev/stdout");
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    close(out[1]);
    std::string got;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(got, kText);
}

// Read-only for its owner: refused for everyone, root included (root could
// write it, but the mode says the file is not to be changed).
TEST_F(SaveTargetKind, ReadOnlyFileIsRefusedAndLeftAlone)
{
    const std::string target = dir.file("image.hex");
    WriteWholeFile(target, "keep me\n");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    const ino_t before = Stat(target).st_ino;
    const std::optional<Failure> refusal = UserFileRefusal(target);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind, FailureKind::FileReadOnly);
    EXPECT_THROW(image.saveFile(target), FailureError);
    EXPECT_EQ(ReadWholeFile(target), "keep me\n");
    EXPECT_EQ(Stat(target).st_ino, before);
    EXPECT_EQ(Stat(target).st_mode & 07777, 0444u);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SaveTargetKind, RefusalBeforeWritingNamesWhatIsWrong)
{
    const std::string fifo = dir.file("pipe.hex");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(UserFileRefusal(dir.file("new.hex")));
    EXPECT_FALSE(UserFileRefusal(fifo)) << "checked without opening it";
    EXPECT_FALSE(UserFileRefusal("/dev/null"));
    const std::optional<Failure> folder = UserFileRefusal(dir.path().string());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->kind, FailureKind::FileIsFolder);
    EXPECT_EQ(folder->path, dir.path().string());
    const std::optional<Failure> nowhere = UserFileRefusal(dir.file("no/such/dir/x.hex"));
    ASSERT_TRUE(nowhere);
    EXPECT_EQ(nowhere->kind, FailureKind::FolderTakesNoFile);
    EXPECT_EQ(nowhere->otherPath, dir.file("no/such/dir"));
    EXPECT_EQ(nowhere->systemError, ENOENT);
    EXPECT_EQ(entries(), 1u);
}

} // namespace
} // namespace zandor
