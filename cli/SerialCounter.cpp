#include "cli/SerialCounter.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "platform/SafeWrite.h"
#include "platform/UserStateDir.h"

namespace zandor::cli {

namespace {

Failure CounterFailure(FailureKind kind, const std::string& path)
{
    Failure f;
    f.kind = kind;
    f.path = path;
    return f;
}

Failure Caused(FailureKind kind, const std::string& path, Failure cause)
{
    Failure f = CounterFailure(kind, path);
    f.cause = std::make_shared<const Failure>(std::move(cause));
    return f;
}

// The counter file's first line, as the user would see it: what stands
// there in place of "next N".
std::string FirstLine(const std::string& text)
{
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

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

std::optional<Failure> SerialCounter::open(const std::string& path, uint64_t start, uint64_t step, bool startGiven)
{
    path_ = path;
    step_ = step;
    if (std::optional<Failure> locked = lock_.acquire(path))
        return Caused(FailureKind::SerialCounterUnusable, path, std::move(*locked));
    std::error_code ec;
    const auto status = std::filesystem::status(PathOf(path), ec);
    next_ = start;
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_regular_file(status))
            return CounterFailure(FailureKind::SerialCounterNotRegular, path);
        std::ifstream in(PathOf(path), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in)
            return CounterFailure(FailureKind::SerialCounterUnreadable, path);
        uint64_t stored = 0;
        if (!ReadCounter(text.str(), &stored)) {
            Failure corrupt = CounterFailure(FailureKind::SerialCounterCorrupt, path);
            corrupt.line = 1;
            corrupt.found = FirstLine(text.str());
            return corrupt;
        }
        if (stored >= start || !startGiven) {
            startBelowFile_ = startGiven && stored > start;
            next_ = stored;
        }
    }
    // Written back at once: a file that cannot be replaced is found before
    // any chip.
    if (std::optional<Failure> unwritten = ReplaceFileWith(path, CounterText(next_)))
        return Caused(FailureKind::SerialCounterUnusable, path, std::move(*unwritten));
    return std::nullopt;
}

std::optional<Failure> SerialCounter::take(uint32_t n, uint64_t* first)
{
    const uint64_t after = next_ + step_ * n;
    if (std::optional<Failure> unwritten = ReplaceFileWith(path_, CounterText(after)))
        return Caused(FailureKind::SerialCounterUnadvanced, path_, std::move(*unwritten));
    *first = next_;
    next_ = after;
    return std::nullopt;
}

CounterPath DefaultCounterPath()
{
    const std::string dir = UserStateDir();
    if (dir.empty())
        return {"", CounterFailure(FailureKind::StateFolderMissing, "")};
    std::error_code ec;
    std::filesystem::create_directories(PathOf(dir), ec);
    if (ec) {
        Failure f = CounterFailure(FailureKind::CounterFolderUncreatable, dir);
        f.detail = ec.message();
        return {"", f};
    }
    return {dir + "serial-counter", std::nullopt};
}

} // namespace zandor::cli
