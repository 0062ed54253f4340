#pragma once
// The few ways the two systems differ in where the programs keep their
// files (platform/StatePaths.h); the policy itself is StatePaths.cpp's, one
// for both. StatePaths_posix.cpp and StatePaths_windows.cpp each give the
// row of their system.
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace zandor {

// A folder's name with a separator at its end.
inline std::string WithSlash(std::string dir)
{
    if (!dir.empty() && std::string_view(kPathSeparators).find(dir.back()) == std::string_view::npos)
        dir += '/';
    return dir;
}

struct SystemPlaces {
    // Whether a copy in `programDir`, whose disassembler FindD51 found at
    // `d51`, keeps everything beside itself (a build folder, a portable
    // copy).
    bool (*portableCopy)(const std::string& programDir, const std::string& d51);
    // Whether the configuration folder the environment names is taken (the
    // XDG rules ignore a relative one).
    bool (*takesConfigHome)(const std::string& configHome);
    // The configuration folder under the home folder, when the environment
    // names none: ".config/zandor/", "AppData/Local/zandor/".
    const char* configUnderHome;
};

extern const SystemPlaces kSystemPlaces;

} // namespace zandor
