// Loading a file that can never be an image of a chip: refused from its
// size or its line count before the lines are made, the view untouched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "base/Errors.h"
#include "image/ImageText.h"
#include "TestSupport.h"

namespace zandor {
namespace {

using namespace zandor::test;

std::string LoadError(ImageText& image, const std::string& path)
{
    try {
        image.loadFile(path);
    } catch (const FileError& e) {
        return e.what();
    }
    return "";
}

TEST(LoadLimits, FilesBeyondTheLimitsAreRefusedAndThoseAtThemLoad)
{
    TempDir dir;
    const size_t lines = ImageText::kMaxFileLines;
    struct Case {
        const char* what;
        std::string text;     // empty: a sparse file of `size` bytes
        uint64_t size;
        const char* refusal;  // "" when the file loads
    } cases[] = {
        {"the most lines", std::string(lines, '\n'), 0, ""},
        {"one line more (LF)", std::string(lines + 1, '\n'), 0, "lines"},
        {"one line more (CR)", std::string(lines + 1, '\r'), 0, "lines"},
        {"one line more without a last line break", std::string(lines, '\n') + ":", 0, "lines"},
        {"the most bytes", "", ImageText::kMaxFileBytes, ""},
        {"one byte more", "", ImageText::kMaxFileBytes + 1, "MB"},
        {"63 MB", "", 63u << 20, "MB"},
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
        const std::string error = LoadError(image, path);
        if (*c.refusal == '\0') {
            EXPECT_EQ(error, "");
            EXPECT_EQ(image.lineCount(), c.text.empty() ? 1u : lines);
        } else {
            EXPECT_NE(error.find("Far too big"), std::string::npos) << error;
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            EXPECT_NE(error.find(path), std::string::npos) << error;
            EXPECT_EQ(image.lines(), std::deque<std::string>{":00000001FF"});
        }
    }
}

// A device or a pipe has no size to look at: it is read up to the limit.
TEST(LoadLimits, EndlessDeviceIsRefusedAtTheLimit)
{
    ImageText image;
    const std::string error = LoadError(image, "/dev/zero");
    EXPECT_NE(error.find("Far too big"), std::string::npos) << error;
    EXPECT_TRUE(image.empty());
}

} // namespace
} // namespace zandor
