// Where the marker and scratch files go: beside a portable program, or in the
// user's folders for an installed one.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Failure.h"
#include "platform/StatePaths.h"

using namespace zandor;
namespace fs = std::filesystem;

namespace {

// A folder of its own for each test: the process id keeps apart test programs running at the same
// time, and the counter keeps apart the trees made within one process. The constructor clears the
// name first, since an earlier process with the same id may have left a folder behind.
struct Tree {
    fs::path root;
    Tree()
    {
        static int n = 0;
        root = fs::temp_directory_path() / ("zandor-paths-" + std::to_string(getpid()) + "-" + std::to_string(n++));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~Tree() { fs::remove_all(root); }
    // Makes the folder and returns its name with a trailing slash, the form the resolved folders
    // have, so the tests can compare plain strings. path() neither creates anything nor adds a
    // slash.
    std::string dir(const std::string& rel) const
    {
        fs::create_directories(root / rel);
        return (root / rel).string() + "/";
    }
    void file(const std::string& rel) const
    {
        fs::create_directories((root / rel).parent_path());
        // The unnamed stream creates an empty file and closes it in the same statement.
        std::ofstream(root / rel);
    }
    std::string path(const std::string& rel) const { return (root / rel).string(); }
};

mode_t Mode(const std::string& path)
{
    // Zeroed, so that a stat that fails gives mode 0, which cannot pass for the 0700 the tests
    // expect.
    struct stat st{};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

} // namespace

TEST(StatePaths, APortableFolderKeepsEverythingBesideTheProgram)
{
    Tree t;
    const std::string bin = t.dir("portable");
    t.file("portable/d51.exe");
    // The four strings are, in order, the home, configuration, runtime and temporary folders. None
    // is made here: with d51.exe beside the program, they must not matter.
    StatePaths p = ResolveStatePaths(bin, {t.path("home"), t.path("config"), t.path("run"), ""});
    EXPECT_TRUE(p.portable);
    EXPECT_EQ(p.d51, bin + "d51.exe");
    EXPECT_EQ(p.markerDir, bin);
    EXPECT_EQ(EnsureScratchDir(p), bin);
    EXPECT_FALSE(p.scratchIsTemporary);
}

TEST(StatePaths, AnInstalledProgramUsesTheUsersFolders)
{
    Tree t;
    const std::string bin = t.dir("usr/bin");
    t.file("usr/libexec/zandor/d51.exe");
    const std::string run = t.dir("run");
    // Set outright, because the mode of a newly made folder depends on the umask of whoever runs
    // the tests.
    chmod(run.c_str(), 0700);
    StatePaths p = ResolveStatePaths(bin, {t.path("home"), t.path("config"), t.path("run"), ""});
    EXPECT_FALSE(p.portable);
    EXPECT_EQ(p.d51, t.path("usr/libexec/zandor/d51.exe"));
    EXPECT_EQ(p.markerDir, t.path("config") + "/zandor/");
    EXPECT_TRUE(p.scratchDir.empty()) << "nothing is made before it is needed";
    EXPECT_FALSE(fs::exists(t.path("config/zandor")));

    EXPECT_EQ(EnsureScratchDir(p), t.path("run/zandor/"));
    EXPECT_EQ(Mode(t.path("run/zandor")), 0700u);
    EXPECT_FALSE(p.scratchIsTemporary);
    EnsureMarkerDir(p);
    EXPECT_TRUE(fs::is_directory(t.path("config/zandor")));

    // The next run finds the same folders.
    StatePaths again = ResolveStatePaths(bin, p.env);
    // The folder now exists, with the mode the first run gave it, and must be accepted as it
    // stands rather than passed over for a temporary one.
    EXPECT_EQ(EnsureScratchDir(again), p.scratchDir);
}

TEST(StatePaths, FallbacksWhenTheVariablesAreMissingOrUnusable)
{
    Tree t;
    const std::string bin = t.dir("usr/bin");
    t.file("usr/libexec/zandor/d51.exe");
    const std::string tmp = t.dir("tmp");

    // No XDG_CONFIG_HOME (or a relative one): ~/.config; no runtime folder: a
    // private folder made with mkdtemp, removed at the end of the run.
    for (const std::string config : {"", "relative/config"}) {
        StatePaths p = ResolveStatePaths(bin, {t.path("home"), config, "", tmp});
        EXPECT_EQ(p.markerDir, t.path("home") + "/.config/zandor/");
        const std::string scratch = EnsureScratchDir(p);
        // Finding the prefix at position 0 means "starts with"; the rest of the name differs on
        // each call. tmp already ends in a slash.
        EXPECT_EQ(scratch.rfind(tmp + "zandor-", 0), 0u) << scratch;
        EXPECT_EQ(Mode(scratch), 0700u);
        EXPECT_TRUE(p.scratchIsTemporary);
    }

    // A zandor folder in the runtime folder that others may enter is not ours.
    const std::string run = t.dir("run2/zandor");
    chmod(run.c_str(), 0755);
    StatePaths shared = ResolveStatePaths(bin, {t.path("home"), "", t.path("run2"), tmp});
    // Both strings end in a slash, so they differ by folder and not by spelling.
    EXPECT_NE(EnsureScratchDir(shared), run);
    EXPECT_TRUE(shared.scratchIsTemporary);

    // Nowhere to make a folder: an error that names the place.
    t.file("plain");
    // "plain" is a regular file, so making a folder below it fails with ENOTDIR even for root,
    // whom permissions would not stop. The runtime and temporary folders are both set to it, which
    // leaves no fallback.
    StatePaths nowhere = ResolveStatePaths(bin, {t.path("home"), t.path("plain/config"), t.path("plain"),
                                                 t.path("plain")});
    try {
        EnsureScratchDir(nowhere);
        FAIL() << "a scratch folder inside a file";
    } catch (const FailureError& e) {
        EXPECT_EQ(e.failure.kind, FailureKind::ScratchFolderUncreatable);
        EXPECT_EQ(e.failure.path, t.path("plain"));
        EXPECT_EQ(e.failure.systemError, ENOTDIR);
    }
    try {
        EnsureMarkerDir(nowhere);
        FAIL() << "a marker folder inside a file";
    } catch (const FailureError& e) {
        EXPECT_EQ(e.failure.kind, FailureKind::StateFolderUncreatable);
        EXPECT_EQ(e.failure.path, nowhere.markerDir);
        EXPECT_FALSE(e.failure.detail.empty());
    }
}

TEST(StatePaths, AWritableFolderWithoutTheDisassemblerIsAnInstall)
{
    // ~/.local/bin after `cmake --install --prefix ~/.local`: writable, but
    // d51.exe lies in ~/.local/libexec/zandor/.
    Tree t;
    const std::string bin = t.dir("local/bin");
    t.file("local/libexec/zandor/d51.exe");
    // Without a runtime or temporary folder no scratch folder is asked for here; the test looks at
    // the resolved names alone.
    const StatePaths p = ResolveStatePaths(bin, {t.path("home"), "", "", ""});
    EXPECT_FALSE(p.portable);
    EXPECT_EQ(p.markerDir, t.path("home") + "/.config/zandor/");
}
