#include "cli/RunLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/SyncedAppend.h"

namespace zandor::cli {

const std::vector<const char*> kLogColumns{
    "time", "board", "board_detail", "chip", "signature", "image", "image_sha256", "image_sum",
    "serial", "result", "address", "retries", "seconds",
};

namespace {

std::vector<std::string> Fields(const ChipRecord& r)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", r.seconds);
    return {r.time, r.board, r.boardDetail, r.chip, r.signature, r.image, r.imageSha256, r.imageSum,
            r.serial, r.result, r.address, std::to_string(r.retries), seconds};
}

Failure LogFailure(FailureKind kind, const std::string& path, const std::string& reason)
{
    Failure f;
    f.kind = kind;
    f.path = path;
    f.detail = reason;
    return f;
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::string CsvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string& f = fields[i];
        if (i)
            line += ',';
        // RFC 4180: a field with a comma, a quote or a line end is quoted.
        if (f.find_first_of(",\"\r\n") == std::string::npos) {
            line += f;
            continue;
        }
        line += '"';
        for (const char c : f)
            line += c == '"' ? std::string("\"\"") : std::string(1, c);
        line += '"';
    }
    return line + "\r\n";
}

std::string RecordLine(const ChipRecord& r, bool json)
{
    const std::vector<std::string> fields = Fields(r);
    if (!json)
        return CsvLine(fields);
    nlohmann::ordered_json j;
    for (size_t i = 0; i < kLogColumns.size(); ++i) {
        const std::string key = kLogColumns[i];
        if (key == "retries")
            j[key] = r.retries;
        else if (key == "seconds")
            j[key] = std::stod(fields[i]);
        else if (fields[i].empty() && (key == "serial" || key == "address" || key == "signature"))
            j[key] = nullptr;
        else
            j[key] = fields[i];
    }
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<Failure> RunLog::open(const std::string& path)
{
    json_ = EndsWith(path, ".jsonl");
    std::string reason;
    const long long length = FileLength(path, &reason);
    if (length < 0)
        return LogFailure(FailureKind::LogUnwritable, path, reason);
    // Appending nothing finds a file that cannot be written; a new or
    // empty CSV file gets its header.
    std::string header;
    if (length == 0 && !json_) {
        std::vector<std::string> names(kLogColumns.begin(), kLogColumns.end());
        header = CsvLine(names);
    }
    if (const std::string failure = AppendSynced(path, header); !failure.empty())
        return LogFailure(FailureKind::LogUnwritable, path, failure);
    path_ = path;
    return std::nullopt;
}

std::optional<Failure> RunLog::append(const ChipRecord& record)
{
    if (const std::string failure = AppendSynced(path_, RecordLine(record, json_)); !failure.empty())
        return LogFailure(FailureKind::LogLineUnwritten, path_, failure);
    return std::nullopt;
}

std::string UtcNow()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // Called by the run's own thread only (the boards' threads log nothing).
    const std::tm* utc = std::gmtime(&now);
    char text[32] = "";
    if (utc)
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc);
    return text;
}

} // namespace zandor::cli
