#include "platform/StatePaths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Errors.h"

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

std::string WithSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// A folder of our own: a directory (not a link to one elsewhere), owned by
// this user and closed to others.
bool PrivateFolder(const std::string& dir)
{
    struct stat st{};
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

} // namespace

StateEnvironment StateEnvironment::FromProcess()
{
    return {Env("HOME"), Env("XDG_CONFIG_HOME"), Env("XDG_RUNTIME_DIR"), Env("TMPDIR")};
}

std::vector<std::string> D51Places(const std::string& programDir)
{
    return {programDir + "d51.exe",
            std::filesystem::path(programDir + ZANDOR_D51_FROM_BIN "d51.exe").lexically_normal().string()};
}

std::string FindD51(const std::string& programDir)
{
    const std::vector<std::string> places = D51Places(programDir);
    for (const std::string& place : places)
        if (Exists(place))
            return place;
    return places.front();
}

StatePaths ResolveStatePaths(const std::string& programDir, const StateEnvironment& env)
{
    StatePaths p;
    p.programDir = programDir;
    p.env = env;
    p.d51 = FindD51(programDir);
    // A build folder or a portable copy carries d51.exe beside the program.
    // Writability alone is not enough: for root, /usr/bin is writable too.
    const bool besideUs = p.d51 == programDir + "d51.exe";
    p.portable = besideUs && access(programDir.c_str(), W_OK) == 0;
    if (p.portable) {
        p.markerDir = programDir;
        p.scratchDir = programDir;
        return p;
    }
    // Relative values of the XDG variables are to be ignored.
    if (!env.configHome.empty() && env.configHome[0] == '/')
        p.markerDir = WithSlash(env.configHome) + "zandor/";
    else if (!env.home.empty())
        p.markerDir = WithSlash(env.home) + ".config/zandor/";
    else
        p.markerDir = programDir;   // nowhere better: writing will say why it failed
    return p;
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
    if (!mkdtemp(pattern.data()))
        throw FileError("Cannot create a folder for the scratch files in \"" + base + "\". " + std::strerror(errno));
    p.scratchDir = pattern + "/";
    p.scratchIsTemporary = true;
    return p.scratchDir;
}

void EnsureMarkerDir(const StatePaths& p)
{
    std::error_code ec;
    std::filesystem::create_directories(p.markerDir, ec);
    if (ec)
        throw FileError("Cannot create folder \"" + p.markerDir + "\". " + ec.message());
}

} // namespace zandor
