// Starting the disassembler: a program runs with exactly the arguments
// given (no shell), in the given working directory, with our environment,
// and RunAndWait returns only after it ended.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/RunAndWait.h"
#include "tests/image/TestSupport.h"

namespace zandor {
namespace {

using namespace zandor::test;

// This test program is its own child: started with ZANDOR_ECHO_HELPER=1 in
// its environment, it waits a moment, writes its working directory, the
// variable ZANDOR_ECHO_PROBE and its arguments (NUL-separated) to
// "echo.txt" in its working directory, and ends before any test runs.
const bool kIsEchoHelper = [] {
    const char* mode = std::getenv("ZANDOR_ECHO_HELPER");
    if (!mode || std::string(mode) != "1")
        return false;
    usleep(100'000); // the caller must wait for this, not find an empty directory
    const char* probe = std::getenv("ZANDOR_ECHO_PROBE");
    std::string out = fs::current_path().string() + '\0' + (probe ? probe : "") + '\0';
    out += ReadWholeFile("/proc/self/cmdline");
    WriteWholeFile("echo.txt", out);
    _exit(0);
}();

struct Echo {
    std::string cwd;
    std::string probe;
    std::vector<std::string> args; // without the program name
};

Echo ReadEcho(const std::string& file)
{
    const std::string data = ReadWholeFile(file);
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t i = 0; i < data.size(); ++i)
        if (data[i] == '\0') {
            fields.push_back(data.substr(start, i - start));
            start = i + 1;
        }
    if (fields.size() < 3)
        return {};
    return {fields[0], fields[1], std::vector<std::string>(fields.begin() + 3, fields.end())};
}

// Sets the helper's variables for the children started meanwhile.
class EchoEnvironment {
public:
    explicit EchoEnvironment(const std::string& probe)
    {
        setenv("ZANDOR_ECHO_HELPER", "1", 1);
        setenv("ZANDOR_ECHO_PROBE", probe.c_str(), 1);
    }
    ~EchoEnvironment()
    {
        unsetenv("ZANDOR_ECHO_HELPER");
        unsetenv("ZANDOR_ECHO_PROBE");
    }
};

std::string Self() { return fs::read_symlink("/proc/self/exe").string(); }

TEST(RunAndWait, ArgumentsWorkingDirectoryAndEnvironmentArriveAsGiven)
{
    TempDir dir;
    const std::vector<std::string> args = {"temxyzbg", "a b;c", "it's \"quoted\"", "$HOME", "", "*", "x > y | z"};
    {
        EchoEnvironment env("probe value; with blanks");
        ASSERT_TRUE(RunAndWait(Self(), args, dir.path().string()));
    }
    const Echo echo = ReadEcho(dir.file("echo.txt"));
    EXPECT_EQ(echo.args, args);
    EXPECT_TRUE(fs::equivalent(echo.cwd, dir.path())) << echo.cwd;
    EXPECT_EQ(echo.probe, "probe value; with blanks");
    EXPECT_NE(fs::current_path(), dir.path());
}

// The window starts "d51.exe" beside itself, in its own directory.
TEST(RunAndWait, RelativeProgramIsTakenFromTheWorkingDirectory)
{
    TempDir dir;
    fs::create_symlink(Self(), dir.path() / "d51.exe");
    {
        EchoEnvironment env("");
        ASSERT_TRUE(RunAndWait("d51.exe", {"temxyzbg"}, dir.path().string()));
    }
    EXPECT_EQ(ReadEcho(dir.file("echo.txt")).args, std::vector<std::string>{"temxyzbg"});
}

TEST(RunAndWait, StartedMeansTrueWhateverTheExitCode)
{
    TempDir dir;
    EXPECT_TRUE(RunAndWait("/bin/true", {}, dir.path().string()));
    EXPECT_TRUE(RunAndWait("/bin/false", {}, dir.path().string()));
}

TEST(RunAndWait, NotStartedMeansFalse)
{
    TempDir dir;
    WriteWholeFile(dir.file("notes.txt"), "not a program\n");
    EXPECT_FALSE(RunAndWait(dir.file("d51.exe"), {"temxyzbg"}, dir.path().string()));
    EXPECT_FALSE(RunAndWait(dir.file("notes.txt"), {}, dir.path().string()));
    EXPECT_FALSE(RunAndWait("/bin/true", {}, dir.file("no-such-dir")));
}

TEST(ExecutableDir, IsTheDirectoryOfThisProgram)
{
    const std::string d = ExecutableDir();
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.back(), '/');
    EXPECT_TRUE(fs::equivalent(d, ZANDOR_BIN_DIR));
}

} // namespace
} // namespace zandor
