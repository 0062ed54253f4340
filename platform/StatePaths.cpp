#include "platform/StatePaths.h"

#include <filesystem>
#include <system_error>

#include "base/Failure.h"
#include "platform/Files.h"
#include "platform/StatePlaces.h"

namespace zandor {

namespace {

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(PathOf(path), ec);
}

} // namespace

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
    p.portable = kSystemPlaces.portableCopy(programDir, p.d51);
    if (p.portable) {
        p.markerDir = programDir;
        p.scratchDir = programDir;
        return p;
    }
    if (!env.configHome.empty() && kSystemPlaces.takesConfigHome(env.configHome))
        p.markerDir = WithSlash(env.configHome) + "zandor/";
    else if (!env.home.empty())
        p.markerDir = WithSlash(env.home) + kSystemPlaces.configUnderHome;
    else
        p.markerDir = programDir;   // nowhere better: writing will say why it failed
    return p;
}

void EnsureMarkerDir(const StatePaths& p)
{
    std::error_code ec;
    std::filesystem::create_directories(PathOf(p.markerDir), ec);
    if (ec) {
        // The library's account: its code is of its own category on either system.
        Failure f;
        f.kind = FailureKind::StateFolderUncreatable;
        f.path = p.markerDir;
        f.detail = ec.message();
        throw FailureError(std::move(f));
    }
}

} // namespace zandor
