#include "platform/StatePaths.h"

#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/Failure.h"
#include "platform/Files.h"
#include "platform/StatePlaces.h"
#include "platform/WideText.h"

namespace zandor {

namespace {

std::string Env(const wchar_t* name)
{
    const wchar_t* v = _wgetenv(name);
    return v ? Utf8(v) : "";
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(PathOf(path), ec);
}

// A folder the user cannot write (C:\Program Files) keeps the programs'
// files in the user's own folders instead; so does a copy the setup
// program installed (it leaves its marker beside the programs), even where
// its folder is writable (an administrator, Wine).
bool PortableCopy(const std::string& programDir, const std::string& d51)
{
    return Exists(d51) && !Exists(programDir + kInstalledMarker) && FolderTakesFiles(programDir);
}

bool TakesConfigHome(const std::string&)
{
    return true;
}

} // namespace

const SystemPlaces kSystemPlaces{PortableCopy, TakesConfigHome, "AppData/Local/zandor/"};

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

const std::string& EnsureScratchDir(StatePaths& p)
{
    if (!p.scratchDir.empty())
        return p.scratchDir;
    const std::string base = p.env.tmpDir.empty() ? WithSlash(p.env.configHome) + "Temp" : p.env.tmpDir;
    const std::string dir = MakeScratchFolder(base, "zandor-");
    if (dir.empty()) {
        // MakeScratchFolder sets the C library's errno, not a Windows code.
        Failure f;
        f.kind = FailureKind::ScratchFolderUncreatable;
        f.path = base;
        f.detail = std::strerror(errno);
        throw FailureError(std::move(f));
    }
    p.scratchDir = dir + "/";
    p.scratchIsTemporary = true;
    return p.scratchDir;
}

} // namespace zandor
