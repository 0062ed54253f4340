#pragma once
// The progress bar a command shows on standard error while it runs: bytes
// done of total, percent, elapsed time and the estimated time left.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zandor::cli {

// "write   [#########...............]   512/2048 bytes  25%  0:05 elapsed  0:15 left"
// A total of 0 (not known) shows the bytes done only.
std::string FormatProgress(const std::string& stage, uint32_t done, uint32_t total, double elapsedSeconds);

// "0:05", "12:34", "1:02:03"; negative or absurd values are shown as "--:--".
std::string FormatDuration(double seconds);

class ProgressBar {
public:
    // Draws only when enabled (standard error is a terminal and --quiet is off).
    ProgressBar(std::FILE* err, bool enabled) : err_(err), enabled_(enabled) {}

    bool enabled() const { return enabled_; }
    // A new stage (write, verify, read) starts its own clock.
    void begin(const std::string& stage);
    void update(uint32_t done, uint32_t total);
    // Takes the bar off the line, so that a message can be printed; the next
    // update draws it again.
    void clearLine();
    // Leaves the last state of the bar on its line.
    void end();

private:
    std::FILE* err_;
    bool enabled_;
    bool drawn_ = false;
    std::string stage_;
    std::chrono::steady_clock::time_point start_{};
    uint32_t lastDone_ = 0, lastTotal_ = 0;
};

} // namespace zandor::cli
