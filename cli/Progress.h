#pragma once
// The progress bar a command shows on standard error while it runs: bytes
// done of total, percent, elapsed time and the estimated time left.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zandor::cli {

// "write   [#########...............]   512/2048 bytes  25%  0:05 elapsed  0:15 left"
// A total of 0 (not known) shows the bytes done only. A line longer than
// `maxWidth` (0: any length) gives up first bar cells, then the time left,
// then the elapsed time, then the bar; at the last it is cut.
std::string FormatProgress(const std::string& stage, uint32_t done, uint32_t total, double elapsedSeconds,
                           size_t maxWidth = 0);

// "0:05", "12:34", "1:02:03"; negative or absurd values are shown as "--:--".
std::string FormatDuration(double seconds);

// The terminal the bar is drawn on: its width in columns, and whether it
// clears a line with "\033[K" (else the bar covers a longer line it left
// with blanks).
struct BarTerminal {
    int columns = 80;
    bool clearsLine = true;
};

class ProgressBar {
public:
    // Draws only when enabled (standard error is a terminal and --quiet is
    // off). A line never takes the terminal's last column: a terminal that
    // wraps there would put every update on a line of its own.
    ProgressBar(std::FILE* err, bool enabled, BarTerminal terminal = {})
        : err_(err), enabled_(enabled), terminal_(terminal)
    {
    }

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
    size_t width() const;
    std::FILE* err_;
    bool enabled_;
    BarTerminal terminal_;
    bool drawn_ = false;
    size_t drawnLength_ = 0;   // of the line on the terminal, for the blanks that cover it
    std::string stage_;
    std::chrono::steady_clock::time_point start_{};
    uint32_t lastDone_ = 0, lastTotal_ = 0;
};

} // namespace zandor::cli
