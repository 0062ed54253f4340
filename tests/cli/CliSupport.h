#pragma once
// Helpers for the zandor-cli tests: a scratch directory, running the
// program as a user's script would, Intel HEX images made from bytes, and a
// look into the simulated chip that a run left in its file.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/ChipFile.h"
#include "tests/support/HexImage.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Spawn.h"

namespace zt {

namespace fs = std::filesystem;

class Scratch : public ztest::ScratchFolder {
public:
    Scratch() : ztest::ScratchFolder("zandor-cli-test") {}
};

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

// What a run of zandor-cli left behind.
struct Outcome {
    int status = -1;
    std::string out, err;
};

inline std::string CliPath() { return std::string(ZANDOR_BIN_DIR) + "/zandor-cli"; }

// Runs zandor-cli with the arguments, standard input from `input` (/dev/null
// unless given) and its two output streams caught in files of `scratch`
// (standard output to `output` when given, such as /dev/full).
inline Outcome RunCliProgram(const Scratch& scratch, const std::vector<std::string>& args,
                             const std::string& input = "/dev/null", const std::string& output = "")
{
    const std::string outPath = output.empty() ? scratch.file(".stdout") : output, errPath = scratch.file(".stderr");
    std::vector<std::string> strings{CliPath()};
    strings.insert(strings.end(), args.begin(), args.end());
    Outcome o;
    const pid_t pid = Start(strings, input, outPath, errPath);
    if (pid < 0) {
        ADD_FAILURE() << "cannot start " << strings[0];
        return o;
    }
    o.status = WaitStatus(pid);
    o.out = output.empty() ? ReadText(outPath) : "";
    o.err = ReadText(errPath);
    return o;
}

// The options every test run uses: the simulated board in virtual time and
// a fixed clock, so runs are fast and their traces reproducible.
inline std::vector<std::string> SimArgs(const std::string& chip, const std::string& chipFile)
{
    return {"--chip", chip, "--port", "sim:time=virtual,file=" + chipFile, "--mhz", "2394.9"};
}

inline std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An Intel HEX image, CR LF after each line.
using ztest::HexImage;

// `count` bytes from `first` on, of a pattern that changes every byte.
inline std::map<uint16_t, uint8_t> Pattern(uint16_t first, unsigned count, unsigned seed = 7)
{
    std::map<uint16_t, uint8_t> m;
    for (unsigned i = 0; i < count; ++i)
        m[static_cast<uint16_t>(first + i)] = static_cast<uint8_t>((i * 37 + seed * 11 + (i >> 3)) & 0xFF);
    return m;
}

// The chip the simulated board keeps in its file.
inline zandor::sim::ChipImage LoadChip(const std::string& path)
{
    zandor::sim::ChipImage image;
    const auto read = zandor::sim::LoadChipFile(path, &image);
    EXPECT_EQ(read.status, zandor::sim::ChipFileStatus::Loaded)
        << (read.failure ? read.failure->detail : std::string()) << " (line " << (read.failure ? read.failure->line.value_or(0) : 0) << ")";
    return image;
}

// Whether `line` is one whole line of `text`.
inline bool HasLine(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// `text` with each '@' standing for the folder `dir` (with its '/').
inline std::string InFolder(const std::string& text, const std::string& dir)
{
    std::string out;
    for (char c : text)
        out += c == '@' ? dir : std::string(1, c);
    return out;
}

inline size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

// A 2 KB write stopped on request in its middle: the trace ends with the
// closing sequence before the last byte, the board's log has 12 V off and
// the board idle, and zandor-cli says so in one line with what the chip
// holds.
inline void ExpectWriteStoppedWithTheBoardIdle(const std::vector<std::string>& trace, const std::string& boardLog,
                                               const std::string& said)
{
    ASSERT_GE(trace.size(), 7u);
    const std::vector<std::string> closing{"W 80", "DELAY 1", "C 05", "DELAY 1", "D 07", "W 00", "C 27"};
    EXPECT_EQ(std::vector<std::string>(trace.end() - 7, trace.end()), closing);
    EXPECT_LT(std::count(trace.begin(), trace.end(), "C 0F"), 2048) << "the write did not run to its end";
    EXPECT_GT(boardLog.rfind("12 V switched off"), boardLog.rfind("12 V switched on")) << boardLog;
    EXPECT_NE(boardLog.find("board left idle and safe"), std::string::npos);
    EXPECT_EQ(said.rfind("zandor-cli: stopped on request; the board was left idle; the chip was not erased and "
                         "holds the image up to 0x0",
                         0),
              0u)
        << said;
    EXPECT_EQ(CountOf(said, "\n"), 1u) << said;
}

} // namespace zt
