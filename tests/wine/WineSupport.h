#pragma once
// Running the Windows build (zandor-cli.exe, d51.exe) under Wine beside the
// Linux build. Wine is slow to start, so a test writes many runs into one
// cmd.exe batch and starts Wine once for all of them; each run leaves its
// standard output, standard error and exit status in files of its folder.
// Wine keeps its state in a prefix of the test step's own (ZANDOR_WINEPREFIX),
// made before the first test; no display is used.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace zw {

inline std::string WindowsBin()
{
    const char* dir = std::getenv("ZANDOR_WINDOWS_BIN");
    return dir && *dir ? dir : ZANDOR_WINDOWS_BIN;
}

// The stand-ins for ftd2xx.dll and inpoutx64.dll, beside the bin folder.
inline std::string FakeDlls()
{
    return WindowsBin() + "/../fake-dlls";
}

// A Linux path as Wine's Windows programs see it (drive Z: is /); a
// Windows path (C:/windows/...) stays as it is.
inline std::string WinPath(const std::string& unixPath)
{
    std::string p = unixPath.size() > 1 && unixPath[1] == ':' ? unixPath : "Z:" + unixPath;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return p;
}

// Text with LF line ends as the Windows build writes it for people (d51.exe's
// listings, disasm): CR LF.
inline std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// This process's environment without its display and Wine settings, for
// an environment of Wine's own.
inline std::vector<std::string> EnvironmentWithoutWine()
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WINEPREFIX=", 0) == 0 || v.rfind("WINEDEBUG=", 0) == 0)
            continue;
        env.push_back(v);
    }
    return env;
}

// The environment for Wine: the test step's prefix, no debug output, no display.
inline std::vector<std::string> WineEnvironment()
{
    std::vector<std::string> env = EnvironmentWithoutWine();
    const char* prefix = std::getenv("ZANDOR_WINEPREFIX");
    env.push_back(std::string("WINEPREFIX=") + (prefix && *prefix ? prefix : ZANDOR_WINEPREFIX));
    env.push_back("WINEDEBUG=-all");
    return env;
}

// Starts `args` (wine and what it runs) with the Wine environment and
// `moreEnv`, in `folder` when given, standard input from /dev/null, standard
// output into `logFile` and standard error into `errFile` (the log file
// when empty). Returns the pid.
inline pid_t StartWine(std::vector<std::string> args, const std::string& logFile, const std::string& errFile = "",
                       const std::string& folder = "", const std::vector<std::string>& moreEnv = {})
{
    std::vector<std::string> envStrings = WineEnvironment();
    envStrings.insert(envStrings.end(), moreEnv.begin(), moreEnv.end());
    const pid_t pid = zt::Start(args, "/dev/null", logFile, errFile.empty() ? logFile : errFile, &envStrings, folder);
    if (pid < 0)
        ADD_FAILURE() << "cannot start " << args[0];
    return pid;
}

inline int WaitFor(pid_t pid) { return zt::WaitStatus(pid); }

// One program run in a batch: in `folder`, the program with its arguments;
// its outputs land in NAME.out, NAME.err and NAME.status there (and a copy
// of the file `keep` as it left it in NAME.kept).
struct BatchRun {
    std::string folder;    // Linux path
    std::string name;      // file stem of its outputs
    std::string program;   // Linux path of the .exe
    std::vector<std::string> args;
    std::string keep;      // a file copied to NAME.kept after the run, when it exists
    std::vector<std::string> env;   // NAME=VALUE for this run only
};

// An argument as cmd.exe hands it on: in quotes (the program's C runtime
// takes them off), with '%' doubled against batch variables.
inline std::string BatchQuoted(const std::string& arg)
{
    std::string out = "\"";
    for (char c : arg)
        out += c == '%' ? std::string("%%") : std::string(1, c);
    return out + "\"";
}

inline std::string BatchText(const std::vector<BatchRun>& runs)
{
    std::string text = "@echo off\r\n";
    for (const auto& r : runs) {
        text += "setlocal\r\n";
        for (const auto& e : r.env)
            text += "set \"" + e + "\"\r\n";
        text += "cd /d " + WinPath(r.folder) + "\r\n";
        text += WinPath(r.program);
        for (const auto& a : r.args)
            text += " " + BatchQuoted(a);
        text += " > " + r.name + ".out 2> " + r.name + ".err < NUL\r\n";
        text += "echo %ERRORLEVEL% > " + r.name + ".status\r\n";
        if (!r.keep.empty())
            text += "if exist " + r.keep + " copy /y " + r.keep + " " + r.name + ".kept > NUL\r\n";
        text += "endlocal\r\n";
    }
    return text + "exit /b 0\r\n";
}

// Runs the batches side by side (one Wine start each) and waits for all.
inline void RunBatches(const std::string& dir, const std::vector<std::vector<BatchRun>>& batches)
{
    std::vector<pid_t> started;
    for (size_t i = 0; i < batches.size(); ++i) {
        const std::string bat = dir + "/batch" + std::to_string(i) + ".bat";
        zt::WriteText(bat, BatchText(batches[i]));
        started.push_back(StartWine({"wine", "cmd", "/c", WinPath(bat)}, dir + "/wine" + std::to_string(i) + ".log"));
    }
    for (size_t i = 0; i < started.size(); ++i)
        EXPECT_EQ(WaitFor(started[i]), 0) << zt::ReadText(dir + "/wine" + std::to_string(i) + ".log");
}

// What a batch run left: the exit status cmd.exe saw (-1 when it never ran).
inline zt::Outcome BatchOutcome(const BatchRun& r)
{
    zt::Outcome o;
    const std::string status = zt::ReadText(r.folder + "/" + r.name + ".status");
    o.status = status.empty() ? -1 : std::atoi(status.c_str());
    o.out = zt::ReadText(r.folder + "/" + r.name + ".out");
    o.err = zt::ReadText(r.folder + "/" + r.name + ".err");
    return o;
}

// Runs a Linux program in `folder` as RunCliProgram does for zandor-cli.
inline zt::Outcome RunLinux(const std::string& folder, const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), args.begin(), args.end());
    const std::string outPath = folder + "/.stdout", errPath = folder + "/.stderr";
    zt::Outcome o;
    const pid_t pid = zt::Start(strings, "/dev/null", outPath, errPath, nullptr, folder);
    if (pid < 0) {
        ADD_FAILURE() << "cannot start " << program;
        return o;
    }
    o.status = WaitFor(pid);
    o.out = zt::ReadText(outPath);
    o.err = zt::ReadText(errPath);
    return o;
}

} // namespace zw
