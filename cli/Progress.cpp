#include "cli/Progress.h"

#include <cmath>

namespace zandor::cli {

namespace {

constexpr int kBarWidth = 24;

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

std::string FormatProgress(const std::string& stage, uint32_t done, uint32_t total, double elapsedSeconds)
{
    char buf[160];
    if (total == 0) {
        std::snprintf(buf, sizeof buf, "%-7s %5u bytes  %s elapsed", stage.c_str(), done,
                      FormatDuration(elapsedSeconds).c_str());
        return buf;
    }
    const uint32_t shown = done > total ? total : done;
    const double fraction = static_cast<double>(shown) / total;
    const int filled = static_cast<int>(fraction * kBarWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kBarWidth - filled), '.');
    const double left = shown == 0 ? -1.0 : elapsedSeconds * (total - shown) / shown;
    std::snprintf(buf, sizeof buf, "%-7s [%s] %5u/%u bytes %3d%%  %s elapsed  %s left", stage.c_str(), bar.c_str(),
                  shown, total, static_cast<int>(fraction * 100.0), FormatDuration(elapsedSeconds).c_str(),
                  FormatDuration(left).c_str());
    return buf;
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
    // "\r" back to the start of the line, "\033[K" clears what a longer line left.
    std::fprintf(err_, "\r%s\033[K", FormatProgress(stage_, done, total, elapsed).c_str());
    std::fflush(err_);
    drawn_ = true;
}

void ProgressBar::clearLine()
{
    if (!enabled_ || !drawn_)
        return;
    std::fputs("\r\033[K", err_);
    std::fflush(err_);
    drawn_ = false;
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
    lastDone_ = 0;
    lastTotal_ = 0;
}

} // namespace zandor::cli
