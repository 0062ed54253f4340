// state-paths.exe FOLDER: where the window programs in FOLDER would keep
// their marker and scratch files (platform/StatePaths_windows.cpp), as
//
//   portable 1
//   markers <folder>
//
// with the folder in Windows form and forward slashes as the code keeps them.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "platform/StatePaths.h"
#include "platform/WideText.h"

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 2) {
        std::fputs("usage: state-paths.exe FOLDER\n", stdout);
        return 2;
    }
    std::string folder = zandor::Utf8(argv[1]);
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    const zandor::StatePaths p = zandor::ResolveStatePaths(folder, zandor::StateEnvironment::FromProcess());
    std::printf("portable %d\nmarkers %s\n", p.portable ? 1 : 0, p.markerDir.c_str());
    return 0;
}
