// The two Windows packages under Wine, as a new user meets them:
//
// - the zip, unpacked: the "First steps" of its README.txt run as written in
//   cmd.exe from the unpacked folder (the chip they write verifies with the
//   Linux zandor-cli), and its check.bat takes the right branch for exit
//   status 0, 1 and 2; the windows would keep their files beside the
//   programs (portable);
// - the setup program, in a Wine prefix of its own: a silent install (/S)
//   leaves PATH alone; one with /ADDTOPATH over it (which uninstalls the
//   first) puts the programs into Program Files with Start-menu
//   entries and bin\ on the user's PATH; the installed zandor-cli runs from
//   there and by its name alone; the installed windows would keep their
//   files in the user's folder; an installed zandor.exe starts from its
//   Start-menu entry and shows the form (when the window programs are
//   built); the silent uninstall leaves no file in the install folder, no
//   Start-menu entry, nothing of it on the PATH and no uninstall entry.
//
// scripts/test-windows.sh makes both packages (cpack) before these tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/wine/WineSupport.h"

namespace {

namespace fs = std::filesystem;

// The package in the Windows build folder whose name ends in `suffix`.
std::string Package(const std::string& suffix)
{
    const fs::path winBuild = fs::path(zw::WindowsBin()).parent_path();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(winBuild, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("zandor-", 0) == 0 && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return entry.path().string();
    }
    ADD_FAILURE() << "no zandor-*" << suffix << " in " << winBuild
                  << ": make it with cpack in the Windows build (scripts/test-windows.sh does)";
    return "";
}

// The lines of `text` without their CR.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The examples of README.txt: the indented lines of the block that follows
// the first line holding `after`, each without its indent.
std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& after)
{
    std::vector<std::string> block;
    size_t i = 0;
    while (i < lines.size() && lines[i].find(after) == std::string::npos)
        ++i;
    for (++i; i < lines.size() && lines[i].empty(); ++i) {
    }
    for (; i < lines.size() && lines[i].rfind("    ", 0) == 0; ++i)
        block.push_back(lines[i].substr(4));
    return block;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

TEST(PackagesUnderWine, TheZipsReadmeRunsAsWritten)
{
    const std::string zip = Package("-win64.zip");
    ASSERT_FALSE(zip.empty());
    zt::Scratch dir;
    const pid_t untar = zt::Start({"cmake", "-E", "tar", "xf", zip}, "/dev/null", dir.file("untar.log"),
                                  dir.file("untar.log"), nullptr, dir.dir());
    ASSERT_EQ(zw::WaitFor(untar), 0) << zt::ReadText(dir.file("untar.log"));
    const std::string folder = dir.file(fs::path(zip).stem().string());
    for (const char* f : {"zandor-cli.exe", "d51.exe", "README.txt", "LICENSE.txt", "blink.hex", "blink.asm"})
        EXPECT_TRUE(fs::exists(folder + "/" + f)) << f;
    if (fs::exists(zw::WindowsBin() + "/zandor.exe")) {
        for (const char* f : {"zandor.exe", "zandor2.exe"})
            EXPECT_TRUE(fs::exists(folder + "/" + f)) << f;
    }
    EXPECT_FALSE(fs::exists(folder + "/installed.txt")) << "the zip is portable";

    const std::vector<std::string> readme = Lines(zt::ReadText(folder + "/README.txt"));
    ASSERT_GE(readme.size(), 3u);
    EXPECT_EQ(readme[0], "zandor for Windows");
    const std::vector<std::string> steps = Block(readme, "look at the program as 8051 code");
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[0], "zandor-cli -p AT89C2051 --port sim:file=board.chip cwv blink.hex");
    const std::vector<std::string> check = Block(readme, "check.bat, saved in this folder");
    ASSERT_GE(check.size(), 4u);
    zt::WriteText(folder + "/check.bat", Joined(check));

    // The steps one by one, as typed at the prompt; then check.bat on the
    // chip they wrote (0), on an erased chip (1) and without blink.hex (2).
    std::string bat = "@echo off\r\ncd /d " + zw::WinPath(folder) + "\r\n";
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string n = "step" + std::to_string(i);
        bat += steps[i] + " > " + n + ".out 2> " + n + ".err\r\necho %ERRORLEVEL% > " + n + ".status\r\n";
    }
    bat += "copy /y board.chip written.chip > NUL\r\n";
    bat += "call check.bat > holds.out 2> holds.err\r\n";
    bat += "zandor-cli -q -p AT89C2051 --port sim:file=board.chip erase > NUL 2> erase.err\r\n";
    bat += "call check.bat > differs.out 2> differs.err\r\n";
    bat += "ren blink.hex blink.sav\r\ncall check.bat > trouble.out 2> trouble.err\r\nren blink.sav blink.hex\r\n";
    bat += zw::WinPath(zw::WindowsBin() + "/state-paths.exe") + " " + zw::WinPath(folder) + " > paths.out\r\n";
    bat += "exit /b 0\r\n";
    zt::WriteText(dir.file("readme.bat"), bat);
    const pid_t wine = zw::StartWine({"wine", "cmd", "/c", zw::WinPath(dir.file("readme.bat"))}, dir.file("wine.log"));
    ASSERT_EQ(zw::WaitFor(wine), 0) << zt::ReadText(dir.file("wine.log"));

    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string n = folder + "/step" + std::to_string(i);
        EXPECT_EQ(std::atoi(zt::ReadText(n + ".status").c_str()), 0)
            << steps[i] << "\n" << zt::ReadText(n + ".out") << zt::ReadText(n + ".err");
    }
    EXPECT_NE(zt::ReadText(folder + "/step1.out").find("match"), std::string::npos) << zt::ReadText(folder + "/step1.out");
    EXPECT_TRUE(fs::exists(folder + "/copy.hex"));
    EXPECT_NE(zt::ReadText(folder + "/step3.out").find("CPL"), std::string::npos) << "the listing of blink.hex";
    // What the Windows program wrote, checked by the Linux one.
    const zt::Outcome linux = zw::RunLinux(folder, zt::CliPath(),
                                           {"-p", "AT89C2051", "--port", "sim:file=written.chip", "verify", "blink.hex"});
    EXPECT_EQ(linux.status, 0) << linux.out << linux.err;

    EXPECT_EQ(zt::ReadText(folder + "/holds.out"), "The chip holds blink.hex.\r\n") << zt::ReadText(folder + "/holds.err");
    EXPECT_EQ(zt::ReadText(folder + "/differs.out"), "The chip does not hold blink.hex.\r\n")
        << zt::ReadText(folder + "/erase.err") << zt::ReadText(folder + "/differs.err");
    EXPECT_EQ(zt::ReadText(folder + "/trouble.out"), "zandor-cli could not check the chip: its message above says why.\r\n");
    EXPECT_NE(zt::ReadText(folder + "/trouble.err").find("zandor-cli: "), std::string::npos)
        << "the 2 came from zandor-cli: " << zt::ReadText(folder + "/trouble.err");
    EXPECT_NE(zt::ReadText(folder + "/trouble.err").find("blink.hex"), std::string::npos);

    // A writable unpacked folder is portable: the windows' files stay there.
    EXPECT_EQ(Lines(zt::ReadText(folder + "/paths.out")),
              (std::vector<std::string>{"portable 1", "markers " + zw::WinPath(folder) + "/"}));
}

// A file of the install folder, as this Linux process sees it in the prefix.
struct Prefix {
    std::string root;
    std::string drive() const { return root + "/drive_c"; }
    std::string installed() const { return drive() + "/Program Files/zandor"; }
    // The Start-menu folder: for all users when the setup program runs as an
    // administrator (as Wine's user is), else the user's own.
    std::vector<std::string> startMenus() const
    {
        std::vector<std::string> menus{drive() + "/ProgramData/Microsoft/Windows/Start Menu/Programs/zandor"};
        std::error_code ec;
        for (const auto& user : fs::directory_iterator(drive() + "/users", ec))
            menus.push_back(user.path().string() + "/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/zandor");
        return menus;
    }
};

std::vector<std::string> FilesUnder(const std::string& dir)
{
    std::vector<std::string> files;
    std::error_code ec;
    if (fs::exists(dir, ec))
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            files.push_back(fs::relative(e.path(), dir).string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(PackagesUnderWine, TheSetupProgramInstallsAndTheUninstallerRemovesIt)
{
    const std::string setup = Package("-win64-setup.exe");
    ASSERT_FALSE(setup.empty());
    zt::Scratch dir;
    const Prefix prefix{dir.file("wine-prefix")};
    const std::string bin = "C:\\Program Files\\zandor\\bin";
    const bool windows = fs::exists(zw::WindowsBin() + "/zandor.exe");

    // After the install, in cmd.exe: the installed zandor-cli by its path
    // and (a new cmd.exe, which reads the PATH afresh) by its name, where
    // the windows would keep their files, and the user's PATH.
    zt::WriteText(dir.file("chip.hex"), zt::HexImage(zt::Pattern(0, 512)));
    std::string bat = "@echo off\r\ncd /d " + zw::WinPath(dir.dir()) + "\r\n";
    bat += "\"" + bin + "\\zandor-cli.exe\" -p AT89C2051 --port sim:file=board.chip cwv chip.hex > cwv.out 2> cwv.err\r\n";
    bat += "echo %ERRORLEVEL% > cwv.status\r\n";
    bat += "cmd /c zandor-cli --version > byname.out 2> byname.err\r\n";
    bat += zw::WinPath(zw::WindowsBin() + "/state-paths.exe") + " \"" + bin + "\" > paths.out\r\n";
    bat += "echo %LOCALAPPDATA% > localappdata.out\r\n";
    bat += "reg query HKCU\\Environment /v PATH > path-installed.out 2>&1\r\n";
    bat += "exit /b 0\r\n";
    zt::WriteText(dir.file("installed.bat"), bat);
    zt::WriteText(dir.file("uninstalled.bat"),
                  "@echo off\r\ncd /d " + zw::WinPath(dir.dir()) + "\r\n"
                  "reg query HKCU\\Environment /v PATH > path-uninstalled.out 2>&1\r\n"
                  "reg query HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\zandor > entry.out 2>&1\r\n"
                  "echo %ERRORLEVEL% > entry.status\r\nexit /b 0\r\n");

    zt::WriteText(dir.file("plain.bat"), "@echo off\r\nreg query HKCU\\Environment /v PATH > " +
                                             zw::WinPath(dir.file("path-plain.out")) + " 2>&1\r\nexit /b 0\r\n");
    // What the install left in its folder and the Start menu, listed before
    // the uninstall.
    const std::string installedList = dir.file("installed-files.txt"), menuList = dir.file("menu-files.txt");
    const std::string menus = "\"" + prefix.drive() + "\"/ProgramData/Microsoft/Windows/'Start Menu'/Programs/zandor "
                              "\"" + prefix.drive() + "\"/users/*/AppData/Roaming/Microsoft/Windows/'Start Menu'/Programs/zandor";

    // A plain silent install (PATH stays alone), then one over it that asks
    // for the PATH (the first is uninstalled before), the checks and the
    // uninstall: one X server and one Wine prefix for all.
    std::string script = "cd '" + dir.dir() + "' && wine wineboot -i >wineboot.log 2>&1\n";
    script += "wine '" + zw::WinPath(setup) + "' /S > setup-plain.log 2>&1; wineserver -w\n";
    script += "wine cmd /c '" + zw::WinPath(dir.file("plain.bat")) + "' > plain.log 2>&1\n";
    script += "wine '" + zw::WinPath(setup) + "' /S /ADDTOPATH > setup.log 2>&1; echo $? > setup.status; wineserver -w\n";
    script += "wine cmd /c '" + zw::WinPath(dir.file("installed.bat")) + "' > installed.log 2>&1\n";
    if (windows) {
        // The window from its Start-menu entry, on the X server: its form's
        // caption names the simulated board (Wine has no parallel port).
        script += "lnk=$(for m in " + menus + "; do ls \"$m\"/zandor.lnk 2>/dev/null; done | head -1)\n";
        script += "wine start /unix \"$lnk\" > start.log 2>&1\n";
        script += "for i in $(seq 60); do xdotool search --name 'simulated board' > form.out 2>/dev/null && break; sleep 0.5; done\n";
        script += "wineserver -k; wineserver -w\n";
    }
    script += "(cd '" + prefix.installed() + "' && find . -type f | sort) > '" + installedList + "'\n";
    script += "(for m in " + menus + "; do ls \"$m\" 2>/dev/null; done) > '" + menuList + "'\n";
    // By its Windows path, as the Start menu and Settings start it (the
    // uninstaller takes its folder from its own path).
    script += "wine 'C:\\Program Files\\zandor\\Uninstall.exe' /S > uninstall.log 2>&1; "
              "echo $? > uninstall.status; wineserver -w\n";
    script += "wine cmd /c '" + zw::WinPath(dir.file("uninstalled.bat")) + "' > uninstalled.log 2>&1\n";
    std::vector<std::string> env;
    for (const std::string& e : zw::WineEnvironment())
        if (e.rfind("WINEPREFIX=", 0) != 0)
            env.push_back(e);
    env.push_back("WINEPREFIX=" + prefix.root);
    const pid_t pid = zt::Start({"xvfb-run", "-a", "sh", "-c", script}, "/dev/null", dir.file("xvfb.log"),
                                dir.file("xvfb.log"), &env);
    ASSERT_EQ(zw::WaitFor(pid), 0) << zt::ReadText(dir.file("xvfb.log"));

    // The plain install left PATH alone.
    EXPECT_EQ(zt::ReadText(dir.file("path-plain.out")).find("zandor"), std::string::npos)
        << zt::ReadText(dir.file("path-plain.out")) << zt::ReadText(dir.file("setup-plain.log"));

    // The install that asked for the PATH.
    EXPECT_EQ(std::atoi(zt::ReadText(dir.file("setup.status")).c_str()), 0) << zt::ReadText(dir.file("setup.log"));
    std::vector<std::string> expected{"./LICENSE.txt", "./README.txt", "./Uninstall.exe", "./bin/d51.exe",
                                      "./bin/installed.txt", "./bin/zandor-cli.exe", "./blink.asm", "./blink.hex"};
    std::vector<std::string> menu{"README.lnk", "Uninstall.lnk"};
    if (windows) {
        expected.insert(expected.end(), {"./bin/zandor.exe", "./bin/zandor2.exe"});
        menu.insert(menu.end(), {"zandor.lnk", "zandor2 (short waits).lnk"});
    }
    std::sort(expected.begin(), expected.end());
    std::sort(menu.begin(), menu.end());
    EXPECT_EQ(zt::ReadLines(installedList), expected);
    std::vector<std::string> menuFiles = zt::ReadLines(menuList);
    std::sort(menuFiles.begin(), menuFiles.end());
    EXPECT_EQ(menuFiles, menu);

    // The installed programs at work.
    EXPECT_EQ(std::atoi(zt::ReadText(dir.file("cwv.status")).c_str()), 0)
        << zt::ReadText(dir.file("cwv.out")) << zt::ReadText(dir.file("cwv.err")) << zt::ReadText(dir.file("installed.log"));
    EXPECT_NE(zt::ReadText(dir.file("cwv.out")).find("cwv: erased; 512 bytes written"), std::string::npos)
        << zt::ReadText(dir.file("cwv.out"));
    EXPECT_EQ(zt::ReadText(dir.file("byname.out")).rfind("zandor-cli ", 0), 0u) << zt::ReadText(dir.file("byname.err"));
    EXPECT_NE(zt::ReadText(dir.file("path-installed.out")).find(bin), std::string::npos)
        << zt::ReadText(dir.file("path-installed.out"));
    // The installed windows keep their files in the user's folder, although
    // Wine lets its user write into Program Files.
    std::string localAppData = Lines(zt::ReadText(dir.file("localappdata.out"))).at(0);
    while (!localAppData.empty() && localAppData.back() == ' ')
        localAppData.pop_back();
    EXPECT_EQ(Lines(zt::ReadText(dir.file("paths.out"))),
              (std::vector<std::string>{"portable 0", "markers " + localAppData + "/zandor/"}));
    if (windows) {
        EXPECT_FALSE(zt::ReadText(dir.file("form.out")).empty())
            << "no window 'simulated board' from the Start menu's zandor.lnk\n" << zt::ReadText(dir.file("start.log"));
    }

    // The uninstall.
    EXPECT_EQ(std::atoi(zt::ReadText(dir.file("uninstall.status")).c_str()), 0) << zt::ReadText(dir.file("uninstall.log"));
    EXPECT_EQ(FilesUnder(prefix.installed()), std::vector<std::string>{}) << "left in the install folder";
    EXPECT_FALSE(fs::exists(prefix.installed())) << "the install folder itself";
    for (const std::string& m : prefix.startMenus())
        EXPECT_FALSE(fs::exists(m)) << m;
    EXPECT_EQ(zt::ReadText(dir.file("path-uninstalled.out")).find("zandor"), std::string::npos)
        << zt::ReadText(dir.file("path-uninstalled.out"));
    EXPECT_NE(std::atoi(zt::ReadText(dir.file("entry.status")).c_str()), 0) << "the uninstall entry is gone\n"
                                                                             << zt::ReadText(dir.file("entry.out"));
}

} // namespace
