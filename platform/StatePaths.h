#pragma once
// Where the programs keep their files. A build folder or a portable copy
// (d51.exe beside the program, and the folder writable) keeps everything
// beside the program, as always. An installed program (d51.exe in
// libexec/zandor/, or a folder the user cannot write) keeps the marker files
// in the user's configuration folder and the scratch files in a private
// per-user folder, where d51.exe also runs. On Windows d51.exe always lives
// beside the program; a copy in a folder the user cannot write, or one the
// setup program installed (installed.txt beside the programs), keeps its
// files in %LOCALAPPDATA%\zandor\ and a fresh folder in %TEMP%.
#include <string>
#include <vector>

namespace zandor {

// On Windows, the file the setup program puts beside the programs it
// installs: its copy is never portable.
inline constexpr const char* kInstalledMarker = "installed.txt";

// The parts of the environment that decide the places; read from the
// process environment by FromProcess(), handed in by tests.
struct StateEnvironment {
    std::string home;            // $HOME
    std::string configHome;      // $XDG_CONFIG_HOME
    std::string runtimeDir;      // $XDG_RUNTIME_DIR
    std::string tmpDir;          // $TMPDIR
    static StateEnvironment FromProcess();
};

struct StatePaths {
    std::string programDir;      // the executable's folder, trailing '/'
    std::string d51;             // the disassembler to run (it may be missing)
    std::string markerDir;       // 89c51_12.dat, Zandorxx.dat; trailing '/'
    std::string scratchDir;      // temxyzbg.hex, temxyzbg.d51; trailing '/'; empty until made
    bool portable = true;        // everything lives in programDir
    bool scratchIsTemporary = false;   // made with mkdtemp: removed again at Exit
    StateEnvironment env;
};

// The disassembler for a program in `programDir`: d51.exe beside it, else
// the installed one in <prefix>/libexec/zandor/ (relative to the program's
// bin folder). Returns the path beside the program when neither exists.
std::string FindD51(const std::string& programDir);

// Where FindD51 looks, in order (for a message that says so).
std::vector<std::string> D51Places(const std::string& programDir);

// Decides the places. Creates nothing: the marker folder is made when a
// marker is first written, the scratch folder by EnsureScratchDir.
StatePaths ResolveStatePaths(const std::string& programDir, const StateEnvironment& env);

// The scratch folder, made on first use: $XDG_RUNTIME_DIR/zandor/ (mode
// 0700), else a fresh folder made with mkdtemp in $TMPDIR or /tmp. Throws
// FailureError (ScratchFolderUncreatable) when no folder can be made.
const std::string& EnsureScratchDir(StatePaths& paths);

// Makes the marker folder (and its parents) when it is missing. Throws
// FailureError (StateFolderUncreatable) naming the folder when that fails.
void EnsureMarkerDir(const StatePaths& paths);

} // namespace zandor
