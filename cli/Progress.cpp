#include "cli/Progress.h"

#include <cmath>

namespace zandor::cli {

namespace {

constexpr int kBarWidth = 24;
// Fewer cells than this say too little: the bar goes instead.
constexpr int kShortestBar = 8;

// One form of the line: a bar of `cells` (none when 0), with or without
// the elapsed time and the time left.
std::string ProgressLine(const std::string& stage, uint32_t shown, uint32_t total, double elapsedSeconds, int cells,
                         bool withElapsed, bool withLeft)
{
    const double fraction = static_cast<double>(shown) / total;
    std::string line = stage;
    line.resize(line.size() < 7 ? 7 : line.size(), ' ');
    if (cells > 0) {
        const int filled = static_cast<int>(fraction * cells);
        line += " [" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(cells - filled), '.') +
                "]";
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, " %5u/%u bytes %3d%%", shown, total, static_cast<int>(fraction * 100.0));
    line += buf;
    if (withElapsed)
        line += "  " + FormatDuration(elapsedSeconds) + " elapsed";
    if (withLeft) {
        const double left = shown == 0 ? -1.0 : elapsedSeconds * (total - shown) / shown;
        line += "  " + FormatDuration(left) + " left";
    }
    return line;
}

} // namespace

std::string FormatDuration(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 360000.0)
        return "--:--";
    const auto whole = static_cast<long>(seconds + 0.5);
    char buf[32];
    if (whole >= 3600)
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", whole / 3600, (whole / 60) % 60, whole % 60);
    else
        std::snprintf(buf, sizeof buf, "%ld:%02ld", whole / 60, whole % 60);
    return buf;
}

std::string FormatProgress(const std::string& stage, uint32_t done, uint32_t total, double elapsedSeconds,
                           size_t maxWidth)
{
    const size_t limit = maxWidth == 0 ? std::string::npos : maxWidth;
    if (total == 0) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%-7s %5u bytes  %s elapsed", stage.c_str(), done,
                      FormatDuration(elapsedSeconds).c_str());
        return std::string(buf).substr(0, limit);
    }
    const uint32_t shown = done > total ? total : done;
    // What goes first when the line is too long: bar cells, the time left,
    // the elapsed time; then the bar itself.
    const bool times[][2] = {{true, true}, {true, false}, {false, false}};
    for (const auto& [withElapsed, withLeft] : times) {
        const std::string full = ProgressLine(stage, shown, total, elapsedSeconds, kBarWidth, withElapsed, withLeft);
        if (full.size() <= limit)
            return full;
        const size_t over = full.size() - limit;
        if (over <= static_cast<size_t>(kBarWidth - kShortestBar))
            return ProgressLine(stage, shown, total, elapsedSeconds, kBarWidth - static_cast<int>(over), withElapsed,
                                withLeft);
    }
    return ProgressLine(stage, shown, total, elapsedSeconds, 0, false, false).substr(0, limit);
}

void ProgressBar::begin(const std::string& stage)
{
    stage_ = stage;
    start_ = std::chrono::steady_clock::now();
    lastDone_ = 0;
    lastTotal_ = 0;
}

void ProgressBar::update(uint32_t done, uint32_t total)
{
    if (!enabled_)
        return;
    lastDone_ = done;
    lastTotal_ = total;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string line = FormatProgress(stage_, done, total, elapsed, width());
    const size_t length = line.size();
    // "\r" back to the start of the line; what a longer line left is
    // cleared by "\033[K", or covered with blanks.
    if (terminal_.clearsLine)
        line += "\033[K";
    else if (drawn_ && drawnLength_ > length)
        line.append(drawnLength_ - length, ' ');
    std::fputs(("\r" + line).c_str(), err_);
    std::fflush(err_);
    drawn_ = true;
    drawnLength_ = length;
}

void ProgressBar::clearLine()
{
    if (!enabled_ || !drawn_)
        return;
    std::fputs(terminal_.clearsLine ? "\r\033[K" : ("\r" + std::string(drawnLength_, ' ') + "\r").c_str(), err_);
    std::fflush(err_);
    drawn_ = false;
    drawnLength_ = 0;
}

size_t ProgressBar::width() const
{
    return terminal_.columns > 1 ? static_cast<size_t>(terminal_.columns - 1) : 1;
}

void ProgressBar::end()
{
    if (!enabled_)
        return;
    if (!drawn_ && lastDone_ == 0 && lastTotal_ == 0)
        return;   // nothing was shown for this stage
    if (!drawn_)
        update(lastDone_, lastTotal_);
    std::fputc('\n', err_);
    std::fflush(err_);
    drawn_ = false;
    drawnLength_ = 0;
    lastDone_ = 0;
    lastTotal_ = 0;
}

} // namespace zandor::cli
