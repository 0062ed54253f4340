// Loading a file that can never be an image of a chip: refused from its
// size or its line count before the lines are made, the view untouched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "base/Failure.h"
#include "image/ImageText.h"
#include "TestSupport.h"

namespace zandor {
namespace {

using namespace zandor::test;

std::optional<Failure> LoadError(ImageText& image, const std::string& path)
{
    try {
        image.loadFile(path);
    } catch (const FailureError& e) {
        return e.failure;
    }
    return std::nullopt;
}

TEST(LoadLimits, FilesBeyondTheLimitsAreRefusedAndThoseAtThemLoad)
{
    TempDir dir;
    const size_t lines = ImageText::kMaxFileLines;
    struct Case {
        const char* what;
        std::string text;     // empty: a sparse file of `size` bytes
        uint64_t size;
        std::optional<FailureKind> refusal;  // nullopt when the file loads
    } cases[] = {
        {"the most lines", std::string(lines, '\n'), 0, std::nullopt},
        {"one line more (LF)", std::string(lines + 1, '\n'), 0, FailureKind::FileTooManyLines},
        {"one line more (CR)", std::string(lines + 1, '\r'), 0, FailureKind::FileTooManyLines},
        {"one line more without a last line break", std::string(lines, '\n') + ":", 0, FailureKind::FileTooManyLines},
        {"the most bytes", "", ImageText::kMaxFileBytes, std::nullopt},
        {"one byte more", "", ImageText::kMaxFileBytes + 1, FailureKind::FileTooManyBytes},
        {"63 MB", "", 63u << 20, FailureKind::FileTooManyBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("big.hex");
        if (c.text.empty()) {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(ftruncate(fd, static_cast<off_t>(c.size)), 0);   // zero bytes: one line
            close(fd);
        } else {
            WriteWholeFile(path, c.text);
        }
        ImageText image;
        image.setLines({":00000001FF"});
        const std::optional<Failure> error = LoadError(image, path);
        if (!c.refusal) {
            EXPECT_FALSE(error) << KindName(error->kind);
            EXPECT_EQ(image.lineCount(), c.text.empty() ? 1u : lines);
        } else {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind, *c.refusal);
            EXPECT_EQ(error->path, path);
            // The limit it passed, for the words to name.
            EXPECT_EQ(error->count, *c.refusal == FailureKind::FileTooManyLines
                                        ? static_cast<int64_t>(lines)
                                        : static_cast<int64_t>(ImageText::kMaxFileBytes));
            EXPECT_EQ(image.lines(), std::deque<std::string>{":00000001FF"});
        }
    }
}

// A device or a pipe has no size to look at: it is read up to the limit.
TEST(LoadLimits, EndlessDeviceIsRefusedAtTheLimit)
{
    ImageText image;
    const std::optional<Failure> error = LoadError(image, "/dev/zero");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, FailureKind::FileTooManyBytes);
    EXPECT_TRUE(image.empty());
}

// A file that cannot be opened, and a folder in its place: the C library's
// errno, for the words to say as strerror does.
TEST(LoadLimits, UnopenableFilesGiveTheirErrno)
{
    TempDir dir;
    ImageText image;
    image.setLines({":00000001FF"});
    for (const auto& [path, err] : {std::pair{dir.file("missing.hex"), ENOENT}, std::pair{dir.file(""), EISDIR}}) {
        SCOPED_TRACE(path);
        const std::optional<Failure> error = LoadError(image, path);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, FailureKind::FileUnopenable);
        EXPECT_EQ(error->path, path);
        EXPECT_EQ(error->systemError, err);
        EXPECT_EQ(image.lines(), std::deque<std::string>{":00000001FF"});
    }
}

} // namespace
} // namespace zandor
