#pragma once
// Running the programs with the ppdev double preloaded: the process sees a
// parallel port (or the trouble the test asks for) and the simulated board
// on its wires, and the double's log tells which calls it saw.
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace pt {

struct Double {
    std::string mode = "present";   // ZANDOR_PPDEV
    std::string sim;                // ZANDOR_PPDEV_SIM
    long vanishAfter = -1;          // ZANDOR_PPDEV_VANISH
    bool realClock = false;         // ZANDOR_PPDEV_CLOCK=real
    std::map<std::string, std::string> extraEnv;
    bool off = false;               // no double at all: the program as it is
};

inline std::string Preload(const std::string& also = "")
{
    const std::string first = ZANDOR_PRELOAD_FIRST;
    std::string list = first.empty() ? "" : first + ":";
    list += ZANDOR_PPDEV_DOUBLE;
    if (!also.empty())
        list += ":" + also;
    return list;
}

// Runs `program` with the double; its folder is `doubleDir` (the tree and calls.log).
inline zt::Outcome RunWithDouble(const zt::Scratch& scratch, const std::string& program,
                                 const std::vector<std::string>& args, const Double& d,
                                 const std::string& doubleDir, const std::string& alsoPreload = "")
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s = *e;
        if (s.rfind("LD_PRELOAD=", 0) != 0 && s.rfind("ZANDOR_PPDEV", 0) != 0 && s.rfind("ASAN_OPTIONS=", 0) != 0)
            env.push_back(s);
    }
    if (d.off) {
        const std::string first = ZANDOR_PRELOAD_FIRST;
        if (!alsoPreload.empty())
            env.push_back("LD_PRELOAD=" + (first.empty() ? "" : first + ":") + alsoPreload);
    } else {
        env.push_back("LD_PRELOAD=" + Preload(alsoPreload));
        env.push_back("ZANDOR_PPDEV_DIR=" + doubleDir);
    }
    env.push_back("ZANDOR_PPDEV=" + d.mode);
    if (!d.sim.empty())
        env.push_back("ZANDOR_PPDEV_SIM=" + d.sim);
    if (d.vanishAfter >= 0)
        env.push_back("ZANDOR_PPDEV_VANISH=" + std::to_string(d.vanishAfter));
    if (d.realClock)
        env.push_back("ZANDOR_PPDEV_CLOCK=real");
    // The sanitizer settings the suite runs with, and no leak check: the
    // program ends while the double still holds its files.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back("ASAN_OPTIONS=" + std::string(asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
    for (const auto& [k, v] : d.extraEnv)
        env.push_back(k + "=" + v);

    const std::string outPath = scratch.file(".stdout"), errPath = scratch.file(".stderr");
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), args.begin(), args.end());
    zt::Outcome o;
    const pid_t pid = zt::Start(strings, "/dev/null", outPath, errPath, &env);
    if (pid < 0) {
        ADD_FAILURE() << "cannot start " << strings[0];
        return o;
    }
    o.status = zt::WaitStatus(pid);
    o.out = zt::ReadText(outPath);
    o.err = zt::ReadText(errPath);
    return o;
}

inline std::string Program(const std::string& name) { return std::string(ZANDOR_BIN_DIR) + "/" + name; }

// A window program and the disassembler in a folder of their own (hard
// links): the window keeps its marker and scratch files beside itself, so
// each run gets its own. Returns the program's path.
inline std::string ProgramCopy(const zt::Scratch& dir, const std::string& folderName, const std::string& program,
                               bool bidiOff = false)
{
    const std::filesystem::path folder = dir.file(folderName);
    std::filesystem::create_directories(folder);
    for (const std::string& file : {program, std::string("d51.exe")})
        std::filesystem::create_hard_link(Program(file), folder / file);
    if (bidiOff)
        zt::WriteText((folder / "Zandorxx.dat").string(), "");
    return (folder / program).string();
}

// The calls the double saw; a call it does not model fails the test.
inline std::string CallsOf(const std::string& doubleDir)
{
    const std::string log = zt::ReadText(doubleDir + "/calls.log");
    EXPECT_EQ(log.find("UNKNOWN"), std::string::npos) << log;
    return log;
}

// What the double saw of the board when the program last closed the port.
inline std::string BoardAtClose(const std::string& calls)
{
    const size_t at = calls.rfind("board ");
    return at == std::string::npos ? "(the port was never closed)" : calls.substr(at);
}

} // namespace pt
