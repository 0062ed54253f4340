#pragma once
#include <cstdio>
#include <optional>
#include <string>

#include "base/Failure.h"

namespace zandor::sim {

// A file the simulated board writes as it goes (its log=, its vcd=). What
// is written to file() stays in a large buffer while the program's steps
// are timed; flush() hands it to the system at the program's stop points,
// so the file is complete up to the last byte done even when the program
// is killed. Without a path it is closed and file() is null.
class RecordFile {
public:
    // `key` is the option that names it: "log", "vcd".
    explicit RecordFile(const char* key) : key_(key) {}
    ~RecordFile() { close(); }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // PortSimRecordUncreatable when it cannot be made.
    std::optional<Failure> open(const std::string& path);
    std::FILE* file() const { return file_; }
    // Hands what is held back to the system. On the first failure
    // PortSimRecordUnwritable; after that, and while all goes well, nullopt.
    std::optional<Failure> flush();
    void close();

private:
    const char* key_;
    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};

} // namespace zandor::sim
