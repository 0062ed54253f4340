#pragma once
// The production log: one line a chip, appended and synced to the disk
// before the next chip starts, so a crash loses no line. CSV with a header
// line, or JSON lines when the file name ends in .jsonl; the same columns
// either way (kLogColumns).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"

namespace zandor::cli {

// One chip of a production run, as its log line holds it.
struct ChipRecord {
    std::string time;            // when the chip began, UTC, ISO 8601: 2027-01-03T18:40:12Z
    std::string board;           // the --port spec
    std::string boardDetail;     // what the port says it is (an adapter: its serial number)
    std::string chip;            // the -p type
    std::string signature;       // the bytes read, "1E 21"; "" when none were read
    std::string image;           // the image file's name
    std::string imageSha256;
    std::string imageSum;        // "0x1A2B"
    std::string serial;          // "" without --serial
    std::string result;          // "verified", "verified and locked", or the failure's kind
    std::string address;         // the failure's address ("0x01A3"), "" for none
    uint32_t retries = 0;        // programming pulses given again
    double seconds = 0;
};

// The columns, in their order (the CSV header, the JSON keys).
extern const std::vector<const char*> kLogColumns;

class RunLog {
public:
    // nullopt when lines can be appended to `path` (a new or empty CSV file
    // gets its header now), else LogUnwritable: found before any chip.
    std::optional<Failure> open(const std::string& path);
    // nullopt when the line is on the disk, else LogLineUnwritten.
    std::optional<Failure> append(const ChipRecord& record);
    bool active() const { return !path_.empty(); }

private:
    std::string path_;
    bool json_ = false;
};

// The line for one record (with its line end), in CSV or as a JSON object.
std::string CsvLine(const std::vector<std::string>& fields);
std::string RecordLine(const ChipRecord& record, bool json);

// Now, UTC, ISO 8601 to the second.
std::string UtcNow();

} // namespace zandor::cli
