#include "platform/StatePaths.h"

#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/Errors.h"
#include "platform/Files.h"
#include "platform/WideText.h"

namespace zandor {

namespace {

std::string Env(const wchar_t* name)
{
    const wchar_t* v = _wgetenv(name);
    return v ? Utf8(v) : "";
}

std::string WithSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
        dir += '/';
    return dir;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(PathOf(path), ec);
}

} // namespace

// On Windows: home is %USERPROFILE%, the configuration folder
// %LOCALAPPDATA% (the user's own, not roaming), the temporary folder %TEMP%;
// there is no runtime folder.
StateEnvironment StateEnvironment::FromProcess()
{
    return {Env(L"USERPROFILE"), Env(L"LOCALAPPDATA"), "", Env(L"TEMP")};
}

std::vector<std::string> D51Places(const std::string& programDir)
{
    // A Windows copy is always portable: d51.exe lives beside the program.
    return {programDir + "d51.exe"};
}

std::string FindD51(const std::string& programDir)
{
    return D51Places(programDir).front();
}

StatePaths ResolveStatePaths(const std::string& programDir, const StateEnvironment& env)
{
    StatePaths p;
    p.programDir = programDir;
    p.env = env;
    p.d51 = FindD51(programDir);
    // A folder the user cannot write (C:\Program Files) keeps the programs'
    // files in the user's own folders instead; so does a copy the setup
    // program installed (it leaves its marker beside the programs), even
    // where its folder is writable (an administrator, Wine).
    p.portable = Exists(p.d51) && !Exists(programDir + kInstalledMarker) && FolderTakesFiles(programDir);
    if (p.portable) {
        p.markerDir = programDir;
        p.scratchDir = programDir;
        return p;
    }
    if (!env.configHome.empty())
        p.markerDir = WithSlash(env.configHome) + "zandor/";
    else if (!env.home.empty())
        p.markerDir = WithSlash(env.home) + "AppData/Local/zandor/";
    else
        p.markerDir = programDir;   // nowhere better: writing will say why it failed
    return p;
}

const std::string& EnsureScratchDir(StatePaths& p)
{
    if (!p.scratchDir.empty())
        return p.scratchDir;
    const std::string base = p.env.tmpDir.empty() ? WithSlash(p.env.configHome) + "Temp" : p.env.tmpDir;
    const std::string dir = MakeScratchFolder(base, "zandor-");
    if (dir.empty())
        throw FileError("Cannot create a folder for the scratch files in \"" + base + "\". " + std::strerror(errno));
    p.scratchDir = dir + "/";
    p.scratchIsTemporary = true;
    return p.scratchDir;
}

void EnsureMarkerDir(const StatePaths& p)
{
    std::error_code ec;
    std::filesystem::create_directories(PathOf(p.markerDir), ec);
    if (ec)
        throw FileError("Cannot create folder \"" + p.markerDir + "\". " + ec.message());
}

} // namespace zandor
