#pragma once
// Where zandor-cli speaks: the window's messages on standard output (on
// standard error while standard output carries a read-out), errors on
// standard error, and the progress bar on standard error.
#include <cstdio>
#include <string>

#include "cli/Progress.h"

namespace zandor::cli {

class Console {
public:
    Console(std::FILE* out, std::FILE* err, bool errIsTerminal, bool quiet)
        : out_(out), err_(err), quiet_(quiet), bar_(err, errIsTerminal && !quiet) {}

    // A message in the window's words; each "\r" starts a new line.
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

    // "\r" -> "\n".
    static std::string Lines(const std::string& text);

private:
    void print(std::FILE* to, const std::string& text);
    std::FILE* out_;
    std::FILE* err_;
    bool quiet_;
    bool messagesToErr_ = false;
    ProgressBar bar_;
};

} // namespace zandor::cli
