#pragma once
// Where zandor-cli speaks: its messages on standard output (on standard
// error while standard output carries a read-out), errors on standard
// error, and the progress bar on standard error. With --json the messages
// are kept for the one JSON object printed at the end instead.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Progress.h"

namespace zandor::cli {

// What one run did, for --json.
struct RunReport {
    struct Mismatch {
        uint16_t address;
        uint8_t chip, file;
    };
    std::string command, chip, port, file, format;
    std::string result;                 // one word or phrase: "verified", "unchanged", ...
    int64_t bytes = -1;                 // data bytes of the image or the read-out; -1: none
    int64_t skippedErased = -1;         // FF bytes that got no pulse; -1: not a write
    std::vector<Mismatch> mismatches;
    std::vector<uint8_t> signature;
    bool signatureRead = false;
    uint32_t disturbedPulses = 0, pulseRetries = 0;
    std::vector<std::string> messages, errors;
    std::string stage;                  // the walk running last: "write", "verify", "read"
};

class Console {
public:
    Console(std::FILE* out, std::FILE* err, bool errIsTerminal, bool quiet, bool json = false)
        : out_(out), err_(err), quiet_(quiet || json), json_(json), bar_(err, errIsTerminal && !quiet && !json) {}

    // A message; each "\r" starts a new line.
    void message(const std::string& text);
    // An error or a warning: "zandor-cli: TEXT" on standard error, shown
    // also with --quiet.
    void error(const std::string& text);
    // What the user asked to see (the probe's report, a listing): shown also
    // with --quiet.
    void report(const std::string& text);
    // Standard output carries data from now on; messages go to standard error.
    void outputCarriesData() { messagesToErr_ = true; }

    std::FILE* out() const { return out_; }
    ProgressBar& bar() { return bar_; }
    RunReport& run() { return run_; }
    bool json() const { return json_; }

    // "\r" -> "\n".
    static std::string Lines(const std::string& text);

private:
    void print(std::FILE* to, const std::string& text);
    std::FILE* out_;
    std::FILE* err_;
    bool quiet_;
    bool json_;
    bool messagesToErr_ = false;
    ProgressBar bar_;
    RunReport run_;
};

// The run as one JSON object (one line), with its exit status and duration.
std::string RunReportJson(const RunReport& r, int exitStatus, double seconds);

} // namespace zandor::cli
