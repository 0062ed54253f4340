#pragma once
// The file that keeps a production run's next serial number, so that no
// number is ever given twice: before a chip is written its number is taken
// from the file and the file is advanced past it and synced to the disk
// (a new file beside it, synced, renamed over it and the folder synced), so
// after a crash or a pulled plug at any point the file names a number that
// no chip has had. A chip that fails keeps its number. One run at a time:
// the file is locked (PATH.lock) while the run lives.
//
// The file is one line of text: "next 118".
#include <cstdint>
#include <optional>
#include <string>

#include "base/Failure.h"

#include "platform/FileLock.h"

namespace zandor::cli {

class SerialCounter {
public:
    // Locks and reads `path` (a missing file starts at `start`). The next
    // number is the file's, or `start` when that is larger (a start below
    // the file's would give numbers again). nullopt when the counter can be
    // used, else why not (SerialCounterUnusable, SerialCounterNotRegular,
    // SerialCounterUnreadable, SerialCounterCorrupt); an unwritable file is
    // found here, before any chip.
    std::optional<Failure> open(const std::string& path, uint64_t start, uint64_t step, bool startGiven);

    // The next `n` numbers (step apart): the file is advanced past them and
    // synced before this returns. nullopt, or SerialCounterUnadvanced (the
    // numbers are not to be used then).
    std::optional<Failure> take(uint32_t n, uint64_t* first);

    uint64_t next() const { return next_; }
    // Set when --serial-start was below the file's number: the run goes on
    // from the file's.
    bool startBelowFile() const { return startBelowFile_; }

private:
    std::string path_;
    uint64_t next_ = 0;
    uint64_t step_ = 1;
    bool startBelowFile_ = false;
    FileLock lock_;
};

// The counter file when --serial-file is not given: serial-counter in the
// per-user state folder (made when missing); when there is no such folder,
// StateFolderMissing or CounterFolderUncreatable.
struct CounterPath {
    std::string path;
    std::optional<Failure> failure;
};
CounterPath DefaultCounterPath();

// What the counter file holds for `next`: "next 118\n".
std::string CounterText(uint64_t next);

} // namespace zandor::cli
