#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"

namespace zandor {

// Receives every port primitive as it happens, in the trace format:
//   W XX / R XX / C XX / D XX / DELAY N / SLEEP N
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void line(const std::string& text) = 0;
    // Writes out the lines held back; called at the stop points between
    // bytes and at the end of a command, where nothing is timed. Returns
    // why the write failed (TraceUnfinished; nullopt when it did not).
    virtual std::optional<Failure> flush() { return std::nullopt; }
};

// Writes the trace to a file. The lines are held in memory while the board
// steps are timed (writing inside a programming pulse would stretch it) and
// written out at every stop point, so that the file is complete up to the
// last byte done even when the program is killed.
class FileTrace : public TraceSink {
public:
    explicit FileTrace(const std::string& path);
    ~FileTrace() override;
    FileTrace(const FileTrace&) = delete;
    FileTrace& operator=(const FileTrace&) = delete;
    bool ok() const { return fd_ >= 0; }
    // Why the file could not be opened (TraceUnwritable; nullopt when it was).
    const std::optional<Failure>& openError() const { return openError_; }
    void line(const std::string& text) override;
    std::optional<Failure> flush() override;

private:
    std::string path_;
    int fd_ = -1;
    std::string held_;      // lines not yet written
    std::optional<Failure> openError_;
    bool failed_ = false;   // a write failed: said once, then the trace stops
};

// Keeps the lines in memory; used by tests and by comparisons of traffic.
class MemoryTrace : public TraceSink {
public:
    void line(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

std::string traceByte(char kind, uint8_t value);   // "W 8C"

} // namespace zandor
