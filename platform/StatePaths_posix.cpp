#include "platform/StatePaths.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Failure.h"
#include "platform/StatePlaces.h"

#ifndef ZANDOR_D51_FROM_BIN
#define ZANDOR_D51_FROM_BIN "../libexec/zandor/"
#endif

namespace zandor {

namespace {

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A folder of our own: a directory (not a link to one elsewhere), owned by
// this user and closed to others.
bool PrivateFolder(const std::string& dir)
{
    struct stat st{};
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

// A build folder or a portable copy carries d51.exe beside the program.
// Writability alone is not enough: for root, /usr/bin is writable too.
bool PortableCopy(const std::string& programDir, const std::string& d51)
{
    return d51 == programDir + "d51.exe" && access(programDir.c_str(), W_OK) == 0;
}

// Relative values of the XDG variables are to be ignored.
bool TakesConfigHome(const std::string& configHome)
{
    return configHome[0] == '/';
}

} // namespace

const SystemPlaces kSystemPlaces{PortableCopy, TakesConfigHome, ".config/zandor/"};

StateEnvironment StateEnvironment::FromProcess()
{
    return {Env("HOME"), Env("XDG_CONFIG_HOME"), Env("XDG_RUNTIME_DIR"), Env("TMPDIR")};
}

std::vector<std::string> D51Places(const std::string& programDir)
{
    return {programDir + "d51.exe",
            std::filesystem::path(programDir + ZANDOR_D51_FROM_BIN "d51.exe").lexically_normal().string()};
}

const std::string& EnsureScratchDir(StatePaths& p)
{
    if (!p.scratchDir.empty())
        return p.scratchDir;
    if (!p.env.runtimeDir.empty() && p.env.runtimeDir[0] == '/') {
        const std::string dir = WithSlash(p.env.runtimeDir) + "zandor";
        if (mkdir(dir.c_str(), 0700) == 0 || (errno == EEXIST && PrivateFolder(dir))) {
            p.scratchDir = dir + "/";
            return p.scratchDir;
        }
    }
    std::string base = p.env.tmpDir.empty() || p.env.tmpDir[0] != '/' ? std::string("/tmp") : p.env.tmpDir;
    std::string pattern = WithSlash(base) + "zandor-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        Failure f;
        f.kind = FailureKind::ScratchFolderUncreatable;
        f.path = base;
        f.systemError = errno;
        throw FailureError(std::move(f));
    }
    p.scratchDir = pattern + "/";
    p.scratchIsTemporary = true;
    return p.scratchDir;
}

} // namespace zandor
