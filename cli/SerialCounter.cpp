#include "cli/SerialCounter.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "platform/SafeWrite.h"
#include "platform/UserStateDir.h"
#include "words/FailureWords.h"

namespace zandor::cli {

namespace {

// The number a counter file names; false for a file that holds no number.
bool ReadCounter(const std::string& text, uint64_t* out)
{
    std::string s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    if (s.rfind("next ", 0) != 0)
        return false;
    s.erase(0, 5);
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

} // namespace

std::string CounterText(uint64_t next)
{
    return "next " + std::to_string(next) + "\n";
}

std::string SerialCounter::open(const std::string& path, uint64_t start, uint64_t step, bool startGiven)
{
    path_ = path;
    step_ = step;
    const std::string named = "the serial counter file " + path;
    if (const std::optional<Failure> locked = lock_.acquire(path)) {
        switch (locked->kind) {
        case FailureKind::FileInUse:
            return named + " is in use by another run" + (locked->found.empty() ? "" : " (process " + locked->found + ")");
        case FailureKind::FileLockImpossible: return "cannot write " + named + ": its folder takes no new file";
        default: return "cannot write " + named + ": " + ReasonText(*locked);
        }
    }
    std::error_code ec;
    const auto status = std::filesystem::status(PathOf(path), ec);
    next_ = start;
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_regular_file(status))
            return "cannot use " + named + ": not a regular file";
        std::ifstream in(PathOf(path), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        uint64_t stored = 0;
        if (!in || !ReadCounter(text.str(), &stored))
            return named + " does not hold a line \"next N\"; it was left as it is";
        if (stored >= start || !startGiven) {
            startBelowFile_ = startGiven && stored > start;
            next_ = stored;
        }
    }
    // Written back at once: a file that cannot be replaced is found before
    // any chip.
    if (const std::optional<Failure> unwritten = ReplaceFileWith(path, CounterText(next_)))
        return "cannot write " + named + ": " + ReasonText(*unwritten);
    return "";
}

std::string SerialCounter::take(uint32_t n, uint64_t* first)
{
    const uint64_t after = next_ + step_ * n;
    if (const std::optional<Failure> unwritten = ReplaceFileWith(path_, CounterText(after)))
        return "cannot advance the serial counter file " + path_ + ": " + ReasonText(*unwritten);
    *first = next_;
    next_ = after;
    return "";
}

std::string DefaultCounterPath(std::string* error)
{
    const std::string dir = UserStateDir();
    if (dir.empty()) {
        *error = "no per-user state folder ($HOME is not set); give --serial-file PATH";
        return "";
    }
    std::error_code ec;
    std::filesystem::create_directories(PathOf(dir), ec);
    if (ec) {
        *error = "cannot make the folder " + dir + " for the serial counter: " + ec.message() +
                 "; give --serial-file PATH";
        return "";
    }
    return dir + "serial-counter";
}

} // namespace zandor::cli
