#pragma once
// zandor-cli's trace given as a named pipe that the test reads: zandor-cli
// writes its trace between bytes, so it waits there whenever the test stops
// reading. What the test does to the run then happens at a known point of
// it, however busy the machine is, with no sleep.
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace zt {

// Opens the reading end of the pipe once zandor-cli opens it for its trace,
// which it does after it has set up its signal handling and before it opens
// the port; till then it waits in its open. A zandor-cli that never opens it
// (it ended early, or hangs) is given a minute: then the pipe is opened here
// for writing too, which releases the open, and nullptr is returned.
inline std::FILE* OpenWhenTheTraceBegins(const std::string& fifo)
{
    auto opening = std::async(std::launch::async, [fifo] { return std::fopen(fifo.c_str(), "r"); });
    if (opening.wait_for(std::chrono::seconds(60)) == std::future_status::ready)
        return opening.get();
    const int release = open(fifo.c_str(), O_RDWR);
    std::FILE* in = opening.get();
    if (in)
        std::fclose(in);
    if (release >= 0)
        close(release);
    return nullptr;
}

// Reads the trace pipe line by line.
class TraceReader {
public:
    explicit TraceReader(const std::string& fifo) : in_(OpenWhenTheTraceBegins(fifo)) {}
    ~TraceReader()
    {
        if (in_)
            std::fclose(in_);
    }
    bool ok() const { return in_ != nullptr; }
    // Reads up to `n` more lines (fewer at the end of the trace).
    void read(size_t n)
    {
        char buf[256];
        for (size_t i = 0; i < n && std::fgets(buf, sizeof buf, in_); ++i) {
            std::string line(buf);
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            lines.push_back(line);
        }
    }
    void readAll() { read(SIZE_MAX); }
    // Reads on until `count` lines in all begin with `prefix`; false when the
    // trace ends first.
    bool readUntil(const std::string& prefix, size_t count)
    {
        size_t seen = 0;
        for (const auto& l : lines)
            seen += l.rfind(prefix, 0) == 0;
        while (seen < count) {
            const size_t before = lines.size();
            read(1);
            if (lines.size() == before)
                return false;
            seen += lines.back().rfind(prefix, 0) == 0;
        }
        return true;
    }
    std::vector<std::string> lines;

private:
    std::FILE* in_;
};

} // namespace zt
