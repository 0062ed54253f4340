#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zandor {

// Receives every port primitive as it happens, in the trace format:
//   W XX / R XX / C XX / D XX / DELAY N / SLEEP N
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void line(const std::string& text) = 0;
};

// Writes each line to a file and flushes it at once, so that the trace
// survives a hang or a crash of the program.
class FileTrace : public TraceSink {
public:
    explicit FileTrace(const std::string& path);
    ~FileTrace() override;
    FileTrace(const FileTrace&) = delete;
    FileTrace& operator=(const FileTrace&) = delete;
    bool ok() const { return file_ != nullptr; }
    void line(const std::string& text) override;

private:
    std::FILE* file_ = nullptr;
};

// Keeps the lines in memory; used by tests and by comparisons of traffic.
class MemoryTrace : public TraceSink {
public:
    void line(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

std::string traceByte(char kind, uint8_t value);   // "W 8C"

} // namespace zandor
