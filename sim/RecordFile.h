#pragma once
#include <cstdio>
#include <string>

namespace zandor::sim {

// A file the simulated board writes as it goes (its log=, its vcd=). What
// is written to file() stays in a large buffer while the program's steps
// are timed; flush() hands it to the system at the program's stop points,
// so the file is complete up to the last byte done even when the program
// is killed. Without a path it is closed and file() is null.
class RecordFile {
public:
    // `what` names the file in messages: "log", "value-change dump".
    explicit RecordFile(const char* what) : what_(what) {}
    ~RecordFile() { close(); }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // On failure *error is "sim: cannot write the WHAT PATH: why".
    bool open(const std::string& path, std::string* error);
    std::FILE* file() const { return file_; }
    // Hands what is held back to the system. On the first failure: "sim:
    // the WHAT PATH could not be written: why"; after that, and while all
    // goes well, "".
    std::string flush();
    void close();

private:
    const char* what_;
    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};

} // namespace zandor::sim
