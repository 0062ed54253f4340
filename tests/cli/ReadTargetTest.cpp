// The FILE of `read`, in every format, goes through the one safe writer: a
// symbolic link's target is written and the link stays, a file keeps its
// mode, and a write that fails names the file and the cause, standard
// output included.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/cli/CliSupport.h"

namespace {

using zt::Join;
using zt::RunCliProgram;

} // namespace

TEST(CliReadTarget, EveryFormatWrittenSafely)
{
    zt::Scratch dir;
    // A read-out that a device did not take is kept in the folder for
    // temporary files: this test's own.
    const char* tmp = std::getenv("TMPDIR");
    const std::string tmpBefore = tmp ? tmp : "";
    setenv("TMPDIR", dir.root().c_str(), 1);
    const auto sim = zt::SimArgs("AT89C1051", dir.file("board.chip"));
    zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0x0010, 64)));
    ASSERT_EQ(RunCliProgram(dir, Join(sim, {"cwv", dir.file("image.hex")})).status, 0);
    for (const char* ext : {"hex", "s19", "bin"}) {
        SCOPED_TRACE(ext);
        const std::string plain = dir.file(std::string("plain.") + ext);
        ASSERT_EQ(RunCliProgram(dir, Join(sim, {"read", plain})).status, 0);
        const std::string expected = zt::ReadText(plain);
        ASSERT_FALSE(expected.empty());

        // A link: its target gets the read-out, the link stays a link.
        const std::string target = dir.file(std::string("target.") + ext), link = dir.file(std::string("l.") + ext);
        zt::WriteText(target, "old");
        std::filesystem::create_symlink(target, link);
        const auto viaLink = RunCliProgram(dir, Join(sim, {"read", link}));
        EXPECT_EQ(viaLink.status, 0) << viaLink.err;
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(zt::ReadText(target), expected);

        // A file with its own mode keeps it.
        const std::string kept = dir.file(std::string("t.") + ext);
        zt::WriteText(kept, "old");
        ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
        EXPECT_EQ(RunCliProgram(dir, Join(sim, {"read", kept})).status, 0);
        struct stat st {};
        ASSERT_EQ(stat(kept.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(zt::ReadText(kept), expected);

        // A device that takes nothing: the file and the cause are named.
        const auto full = RunCliProgram(dir, Join(sim, {"read", "/dev/full"}));
        EXPECT_EQ(full.status, 2);
        EXPECT_NE(full.err.find("\"/dev/full\". No space left on device; the read-out is kept in " +
                                dir.file("full.zandor-read")),
                  std::string::npos)
            << full.err;

        // Standard output the same.
        const auto out = RunCliProgram(dir, Join(sim, {"--format", ext == std::string("hex") ? "ihex" : ext == std::string("s19") ? "srec" : "bin", "read", "-"}),
                                       "/dev/null", "/dev/full");
        EXPECT_EQ(out.status, 2);
        EXPECT_EQ(out.err, "zandor-cli: read: cannot write to standard output: No space left on device\n");
    }
    if (tmp)
        setenv("TMPDIR", tmpBefore.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// What else zandor-cli prints to standard output fails as plainly.
TEST(CliReadTarget, FullStandardOutputIsAnError)
{
    zt::Scratch dir;
    zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0, 16)));
    const std::vector<std::vector<std::string>> runs{
        {"--help"},
        Join(zt::SimArgs("AT89C2051", dir.file("board.chip")), {"cwv", dir.file("image.hex")}),
        Join(zt::SimArgs("AT89C2051", dir.file("board.chip")), {"--json", "blank"}),
        {"disasm", dir.file("image.hex")},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args.back());
        const auto r = RunCliProgram(dir, args, "/dev/null", "/dev/full");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("cannot write to standard output: No space left on device\n"), std::string::npos) << r.err;
    }
}
