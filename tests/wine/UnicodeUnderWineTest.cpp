// File names outside any code page reach zandor-cli.exe whole: the
// arguments come in as UTF-16 and stay UTF-8 inside, the files are opened
// with the wide calls, and messages naming them are UTF-8 on the console.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/wine/WineSupport.h"

namespace {

namespace fs = std::filesystem;

const std::string kImage = "pr\xC3\xBC" "fung \xE2\x82\xAC.hex";      // "prüfung €.hex"
const std::string kChip = "chip \xCE\xA9\xE6\x97\xA5.sim";           // "chip Ω日.sim"
const std::string kReadOut = "aus \xC3\xB6\xF0\x9F\x94\x8C.hex";     // "aus ö🔌.hex", beyond the BMP
const std::string kMissing = "fehlt \xC3\xA4.hex";                   // "fehlt ä.hex"

zt::Outcome RunUnderWine(const std::string& folder, const std::vector<std::string>& args)
{
    std::vector<std::string> command{"wine", zw::WindowsBin() + "/zandor-cli.exe"};
    command.insert(command.end(), args.begin(), args.end());
    // Wine takes the arguments in the locale's encoding.
    const pid_t pid = zw::StartWine(command, folder + "/.stdout", folder + "/.stderr", folder, {"LC_ALL=C.UTF-8"});
    zt::Outcome o;
    o.status = zw::WaitFor(pid);
    o.out = zt::ReadText(folder + "/.stdout");
    o.err = zt::ReadText(folder + "/.stderr");
    return o;
}

TEST(UnicodeUnderWine, NamesBeyondTheCodePageWork)
{
    zt::Scratch scratch;
    const std::string dir = scratch.dir();
    const auto image = zt::Pattern(0, 100, 6);
    zt::WriteText(dir + kImage, zt::HexImage(image));
    const std::vector<std::string> sim{"-p", "AT89C2051", "--port", "sim:time=virtual,file=" + kChip};

    const zt::Outcome cwv = RunUnderWine(dir, zt::Join(sim, {"cwv", kImage}));
    ASSERT_EQ(cwv.status, 0) << cwv.out << cwv.err;
    EXPECT_TRUE(fs::exists(dir + kChip));

    const zt::Outcome read = RunUnderWine(dir, zt::Join(sim, {"read", kReadOut}));
    EXPECT_EQ(read.status, 0) << read.err;
    const zt::Outcome linuxRead = zw::RunLinux(dir, zt::CliPath(), zt::Join(sim, {"read", "linux.hex"}));
    EXPECT_EQ(linuxRead.status, 0) << linuxRead.err;
    EXPECT_EQ(zt::ReadText(dir + kReadOut), zt::ReadText(dir + "linux.hex"));
    const zt::Outcome verify = zw::RunLinux(dir, zt::CliPath(), zt::Join(sim, {"verify", kImage}));
    EXPECT_EQ(verify.status, 0) << verify.err;

    const zt::Outcome missing = RunUnderWine(dir, zt::Join(sim, {"verify", kMissing}));
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "zandor-cli: Cannot open file \"" + kMissing + "\". No such file or directory\n");
}

} // namespace
